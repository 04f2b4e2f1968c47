// Windows side of the black-box test runner: CreateProcessW with a command
// line that the C runtime splits back into exactly `args`; no command
// interpreter.
#include "program_run.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// One argument in the form the C runtime's command line splitting reads back
// as exactly `value`: enclosed in quote marks, a quote mark inside written as
// \", and the backslashes directly before a quote mark (the closing one
// included) doubled. Written here on its own, not taken from the programs
// under test, so a fault in their quoting cannot hide a fault in the test.
std::string QuoteArgument(const std::string& value) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

// Program paths come from the build as the build system wrote them. Under
// Wine those are Unix paths; the drive Z: is the Unix root there.
std::string WindowsPath(std::string path) {
  path = BuildPath(path);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string ErrorText(DWORD code) {
  char buffer[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, buffer, sizeof buffer, nullptr);
  std::string text = buffer;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return std::to_string(code) + " " + text;
}

// A handle the started program inherits as one of its standard streams.
class InheritedFile {
 public:
  InheritedFile(const fs::path& path, bool forWriting) {
    SECURITY_ATTRIBUTES security;
    std::memset(&security, 0, sizeof security);
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    handle_ = CreateFileW(path.c_str(),
                          forWriting ? GENERIC_WRITE : GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                          forWriting ? CREATE_ALWAYS : OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      throw std::runtime_error("cannot open " + path.string() + ": " +
                               ErrorText(GetLastError()));
    }
  }
  ~InheritedFile() { CloseHandle(handle_); }
  InheritedFile(const InheritedFile&) = delete;
  InheritedFile& operator=(const InheritedFile&) = delete;

  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// An exception (an access violation, say) ends a program with an error
// status of the system (0xC0000000 to 0xCFFFFFFF), not an exit status of its
// own.
int ExitStatus(DWORD code) {
  return (code & 0xF0000000u) == 0xC0000000u ? -1 : static_cast<int>(code);
}

// `bytes`, text in `codePage`, as UTF-16.
std::wstring Wide(const std::string& bytes, unsigned codePage) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count > 0 ? count : 0), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), count);
  return wide;
}

// Starts `programPath` with `args` in `dir` as `startup` and `flags` say,
// handing on the inheritable handles when `inherit`, and waits for it to
// end; returns its exit code. The program is named explicitly, so nothing
// is searched for. The command line is made of bytes in `codePage`: the
// ANSI code page hands it on as CreateProcessA would, UTF-8 any character.
//
// Wine now and then fails to bring up a new process at all: CreateProcess
// then fails with ERROR_INTERNAL_ERROR before the program has run a single
// instruction of its own. That one error is retried once, and the retry is
// written to standard error, so that it shows in the test's log; any other
// failure, and a second one, fails the test.
DWORD StartProcessAndWait(const std::string& programPath,
                          const std::vector<std::string>& args,
                          const fs::path& dir, bool inherit, DWORD flags,
                          STARTUPINFOW& startup, unsigned codePage,
                          const std::function<void()>& whileRunning = {}) {
  std::string commandLine = QuoteArgument(programPath);
  for (const std::string& arg : args) commandLine += " " + QuoteArgument(arg);
  const std::wstring program = Wide(programPath, codePage);
  const std::wstring directory = dir.wstring();
  PROCESS_INFORMATION process;
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line it is given.
    std::wstring line = Wide(commandLine, codePage);
    std::memset(&process, 0, sizeof process);
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr,
                       inherit ? TRUE : FALSE, flags, nullptr,
                       directory.c_str(), &startup, &process)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 2) {
      throw std::runtime_error("cannot start " + programPath + ": " +
                               ErrorText(error));
    }
    std::fprintf(stderr,
                 "note: the system could not start %s (%s); starting it "
                 "once more\n",
                 programPath.c_str(), ErrorText(error).c_str());
  }
  CloseHandle(process.hThread);
  if (whileRunning) whileRunning();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return code;
}

// Ctrl-C and the other console events leave this test program running.
BOOL WINAPI IgnoreConsoleEvent(DWORD) { return TRUE; }

// Starts `program` as StartAndWait does, with `flags` and the command line
// in `codePage`, and calls `whileRunning` while it runs.
int StartInheritingAndWait(const fs::path& dir, const std::string& program,
                           const std::vector<std::string>& args,
                           const fs::path& inPath, const fs::path& outPath,
                           const fs::path& errPath, DWORD flags,
                           unsigned codePage,
                           const std::function<void()>& whileRunning) {
  const std::string programPath = WindowsPath(program);
  DWORD code = 0;
  {
    InheritedFile in(inPath, false);
    InheritedFile out(outPath, true);
    std::optional<InheritedFile> err;
    if (errPath != outPath) err.emplace(errPath, true);

    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out.get();
    startup.hStdError = err ? err->get() : out.get();
    code = StartProcessAndWait(programPath, args, dir, true, flags, startup,
                               codePage, whileRunning);
  }
  return ExitStatus(code);
}

}  // namespace

int StartAndWait(const fs::path& dir, const std::string& program,
                 const std::vector<std::string>& args, const fs::path& inPath,
                 const fs::path& outPath, const fs::path& errPath) {
  // CREATE_NO_WINDOW: the program gets no console window of its own.
  return StartInheritingAndWait(dir, program, args, inPath, outPath, errPath,
                                CREATE_NO_WINDOW, CP_ACP, {});
}

std::string BuildPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return path;
}

ProgramRun RunInUnicode(const fs::path& dir, const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& input) {
  TempDir io;
  const fs::path inPath = io.path() / "stdin";
  const fs::path outPath = io.path() / "stdout";
  const fs::path errPath = io.path() / "stderr";
  WriteFile(inPath, input);
  ProgramRun run;
  run.exitStatus = StartInheritingAndWait(dir, program, args, inPath, outPath,
                                          errPath, CREATE_NO_WINDOW, CP_UTF8, {});
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

ProgramRun RunOnOwnConsole(const fs::path& dir, const std::string& program,
                           const std::vector<std::string>& args,
                           const std::function<void()>& whileRunning) {
  FreeConsole();
  if (!AllocConsole()) {
    throw std::runtime_error("cannot make a console: " +
                             ErrorText(GetLastError()));
  }
  SetConsoleCtrlHandler(IgnoreConsoleEvent, TRUE);
  TempDir io;
  const fs::path inPath = io.path() / "stdin";
  const fs::path outPath = io.path() / "stdout";
  const fs::path errPath = io.path() / "stderr";
  WriteFile(inPath, "");
  ProgramRun run;
  // No flags: the program shares this console.
  run.exitStatus = StartInheritingAndWait(dir, program, args, inPath, outPath,
                                          errPath, 0, CP_ACP, whileRunning);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

int StartDetachedAndWait(const fs::path& dir, const std::string& program,
                         const std::vector<std::string>& args) {
  STARTUPINFOW startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  // No handle at all: the standard handles are null, and nothing is
  // inherited.
  startup.dwFlags = STARTF_USESTDHANDLES;
  return ExitStatus(StartProcessAndWait(WindowsPath(program), args, dir, false,
                                        DETACHED_PROCESS, startup, CP_ACP));
}

}  // namespace testing_support
