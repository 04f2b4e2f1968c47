// A stand-in for the converters that instlist starts, for black-box tests.
// Installed under several names (sox, vgi2qfm, tfi2qfm, pcm2qsm), it appends
// its name and arguments to calls.log in the current directory, then:
// - exits 3 when a file fail-<name> is in the current directory;
// - aborts when a file crash-<name> is there;
// - exits 0 without output when a file nooutput-<name> is there;
// - otherwise writes its output (tmp.raw for sox, else its second argument)
//   and exits 0.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string NameOf(std::string path) {
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path = path.substr(slash + 1);
  size_t dot = path.rfind('.');
  if (dot != std::string::npos) path = path.substr(0, dot);
  return path;
}

bool Exists(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

bool WriteText(const std::string& path, const std::string& text,
               const char* mode) {
  FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), file);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = NameOf(argv[0]);
  std::string record = "CALL " + name + "\n";
  if (name == "sox") {
    record += std::string("TMPRAW ") + (Exists("tmp.raw") ? "present" : "absent") + "\n";
  }
  for (int i = 1; i < argc; ++i) record += std::string("ARG ") + argv[i] + "\n";
  record += "END\n";
  WriteText("calls.log", record, "ab");

  if (Exists("fail-" + name)) return 3;
  if (Exists("crash-" + name)) std::abort();
  if (Exists("nooutput-" + name)) return 0;
  const std::string output = name == "sox" ? "tmp.raw" : (argc > 2 ? argv[2] : "");
  if (output.empty() || !WriteText(output, "made by " + name + "\n", "wb")) {
    std::fprintf(stderr, "%s: cannot write output\n", name.c_str());
    return 4;
  }
  return 0;
}
