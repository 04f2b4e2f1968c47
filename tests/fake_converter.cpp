// A stand-in for the converters that instlist starts, for black-box tests.
// Installed under several names (sox, vgi2qfm, tfi2qfm, pcm2qsm), it appends
// its name, process id and arguments to calls.log in the current directory
// (with SOX_OPTS when it is set; on POSIX also the signals it found ignored
// or blocked), then:
// - exits 3 when a file fail-<name> is in the current directory;
// - aborts when a file crash-<name> is there;
// - first waits a second when a file slow-<name> is there, six seconds
//   when a file hang-<name> is there;
// - ignores SIGTERM (on Windows every console event) when a file
//   stubborn-<name> is there;
// - exits 0 without output when a file nooutput-<name> is there;
// - writes an empty output and exits 0 when a file empty-<name> is there, as
//   sox does when the disk is full;
// - otherwise writes its output (tmp.raw for sox, else its second argument)
//   and exits 0: into a new file renamed over the output, as a careful
//   converter does, or into the existing file itself when a file
//   inplace-<name> is there. With a file relay there, what it writes
//   carries its input on: sox writes its first argument (the sound file's
//   name) and then waits 300 ms before it exits, the others write the bytes
//   of their first argument (the file they convert).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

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

std::string ReadText(const std::string& path) {
  std::string text;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, n);
  }
  std::fclose(file);
  return text;
}

bool WriteByRename(const std::string& path, const std::string& text) {
  const std::string temp = path + ".fake-converter";
  std::error_code error;
  if (!WriteText(temp, text, "wb")) return false;
  std::filesystem::rename(temp, path, error);
  return !error;
}

// "IGNORED n" for every signal found ignored, "BLOCKED n" for every one
// found blocked.
std::string SignalRecord() {
  std::string record;
#ifndef _WIN32
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction action;
    if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
      record += "IGNORED " + std::to_string(sig) + "\n";
    }
    if (sigismember(&blocked, sig) == 1) {
      record += "BLOCKED " + std::to_string(sig) + "\n";
    }
  }
#endif
  return record;
}

#ifdef _WIN32
BOOL WINAPI IgnoreConsoleEvent(DWORD) { return TRUE; }
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::string name = NameOf(argv[0]);
  // Before anything is logged: once the call is in the log, it holds.
  if (Exists("stubborn-" + name)) {
#ifdef _WIN32
    SetConsoleCtrlHandler(IgnoreConsoleEvent, TRUE);
#else
    signal(SIGTERM, SIG_IGN);
#endif
  }
  std::string record = "CALL " + name + "\n";
#ifdef _WIN32
  record += "PID " + std::to_string(_getpid()) + "\n";
#else
  record += "PID " + std::to_string(getpid()) + "\n";
#endif
  if (name == "sox") {
    record += std::string("TMPRAW ") + (Exists("tmp.raw") ? "present" : "absent") + "\n";
  }
  for (int i = 1; i < argc; ++i) record += std::string("ARG ") + argv[i] + "\n";
  if (const char* soxOpts = std::getenv("SOX_OPTS")) {
    record += std::string("SOXOPTS ") + soxOpts + "\n";
  }
  record += SignalRecord();
  record += "END\n";
  WriteText("calls.log", record, "ab");

  if (Exists("slow-" + name)) std::this_thread::sleep_for(std::chrono::seconds(1));
  if (Exists("hang-" + name)) std::this_thread::sleep_for(std::chrono::seconds(6));
  if (Exists("fail-" + name)) return 3;
  if (Exists("crash-" + name)) std::abort();
  if (Exists("nooutput-" + name)) return 0;
  const std::string output = name == "sox" ? "tmp.raw" : (argc > 2 ? argv[2] : "");
  const bool relay = Exists("relay") && argc > 1;
  const std::string text = Exists("empty-" + name) ? std::string()
                           : !relay                ? "made by " + name + "\n"
                           : name == "sox" ? std::string(argv[1]) + "\n"
                                           : ReadText(argv[1]);
  const bool written = !output.empty() &&
                       (Exists("inplace-" + name) ? WriteText(output, text, "wb")
                                                  : WriteByRename(output, text));
  if (!written) {
    std::fprintf(stderr, "%s: cannot write output\n", name.c_str());
    return 4;
  }
  if (relay && name == "sox") {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return 0;
}
