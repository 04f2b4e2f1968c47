// A stand-in converter for the Windows black-box tests that speaks on the
// console: it prints its name and every argument on one line to standard
// output, in binary mode so the line ends in exactly CR LF, then creates its
// output file (tmp.raw for sox, else its second argument) when it can, and
// exits 0. What instlist prints and what its converters print share one
// console, so the test sees their order.
// With a file status-<name> in the current directory, holding a status in
// hexadecimal, it ends instead with that status: C0000005 is what an access
// violation leaves, 80000003 what a breakpoint leaves (without starting the
// debugger that a real one would start under Wine).
// With a file wait-<name> there, it first creates started-<name>, holding
// its process id, and waits until wait-<name> is gone (at most 30 s), so
// that a test can act while a converter runs and then wait for its end.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::string name = argv[0];
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);

  std::string line = name + ":";
  for (int i = 1; i < argc; ++i) line += std::string(" [") + argv[i] + "]";
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);

  if (GetFileAttributesA(("wait-" + name).c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (FILE* started = std::fopen(("started-" + name).c_str(), "wb")) {
      std::fprintf(started, "%lu", GetCurrentProcessId());
      std::fclose(started);
    }
    for (int i = 0; i < 300 && GetFileAttributesA(("wait-" + name).c_str()) !=
                                   INVALID_FILE_ATTRIBUTES; ++i) {
      Sleep(100);
    }
  }

  if (FILE* marker = std::fopen(("status-" + name).c_str(), "rb")) {
    unsigned status = 0;
    const int read = std::fscanf(marker, "%x", &status);
    std::fclose(marker);
    std::fflush(stdout);
    ExitProcess(read == 1 ? status : 1u);
  }

  const std::string output = name == "sox" ? "tmp.raw" : (argc > 2 ? argv[2] : "");
  if (FILE* file = output.empty() ? nullptr : std::fopen(output.c_str(), "wb")) {
    std::fputs(name.c_str(), file);
    std::fclose(file);
  }
  return 0;
}
