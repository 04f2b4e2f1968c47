// Windows side of the platform layer. Paths and command lines are handed to
// the ANSI functions exactly as composed: no character-set conversion and no
// separator mapping.
#include "command_line.h"
#include "platform.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The text of a system error code, without the trailing line end and full
// stop, so it fits at the end of a one-line message.
std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' ||
                           text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

// Why a C runtime call failed: the system's own reason when the runtime's
// underlying call left one, else the runtime's errno.
std::string RuntimeErrorText(DWORD lastError, int savedErrno) {
  if (lastError != 0) return SystemErrorText(lastError);
  if (savedErrno != 0) return std::strerror(savedErrno);
  return "unknown error";
}

void SetWhy(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
}

FILE* Open(const std::string& path, const char* mode, std::string* why) {
  SetLastError(0);
  errno = 0;
  FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    DWORD lastError = GetLastError();
    SetWhy(why, RuntimeErrorText(lastError, errno));
  }
  return file;
}

// True when both paths name one existing file (through a "." or "..", a
// different letter case, or a link).
bool SameFile(const std::string& a, const std::string& b) {
  auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
    HANDLE handle = CreateFileA(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(handle, info) != 0;
    CloseHandle(handle);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION infoA, infoB;
  return identify(a, &infoA) && identify(b, &infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

bool StdinIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Makes a standard handle inheritable, so a started program can be handed
// it. Handles that are not there (a program without a console) are skipped.
HANDLE InheritableStdHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

// The file of the program that a command line starts: its first argument,
// read as the C runtime reads it (up to the closing quote mark when it starts
// with one, else up to the first space or tab), with ".exe" added when its
// last component has no extension. It stays relative to the current
// directory, as a program path given to the command interpreter does. A
// tool\sox.bat or .cmd is never taken for tool\sox: it would run under
// cmd.exe, which reads the arguments by its own rules.
std::string ProgramFile(const std::string& commandLine) {
  const std::vector<std::string> args = command_line::Split(commandLine);
  std::string program = args.empty() ? std::string() : args[0];
  const std::size_t nameStart = program.find_last_of("\\/:");
  const std::size_t dot = program.rfind('.');
  if (dot == std::string::npos ||
      (nameStart != std::string::npos && dot < nameStart)) {
    program += ".exe";
  }
  return program;
}

}  // namespace

// Standard error too: its one-line reports end in a plain LF, the same bytes
// as on every other platform.
void InitConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// WriteConsoleLine and FlushConsole: console.cpp, the same on every platform.

void WaitForKeyOrTimeout(int ms) {
  if (ms <= 0) return;
  if (!StdinIsConsole()) {
    Sleep(static_cast<DWORD>(ms));
    return;
  }
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (_kbhit()) {
      // The key ends the wait and is not left for the shell (a function or
      // arrow key comes as two codes).
      while (_kbhit()) _getch();
      return;
    }
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= static_cast<ULONGLONG>(ms)) return;
    const ULONGLONG left = static_cast<ULONGLONG>(ms) - elapsed;
    Sleep(static_cast<DWORD>(left < 10 ? left : 10));
  }
}

std::string NativePath(const std::string& path) { return path; }

bool MakeDirectory(const std::string& path, std::string* why) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return true;
    }
    SetWhy(why, "a file of that name exists");
    return false;
  }
  SetWhy(why, SystemErrorText(error));
  return false;
}

// 'N': the handle is not inherited by the converters that run while the
// pointer list or the instrument list is open.
FILE* OpenForReading(const std::string& path, std::string* why) {
  return Open(path, "rbN", why);
}

FILE* OpenForWriting(const std::string& path, std::string* why) {
  return Open(path, "wbN", why);
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  if (CopyFileA(from.c_str(), to.c_str(), FALSE)) return true;
  const DWORD error = GetLastError();
  // A file copied onto itself already holds its bytes; the system refuses
  // such a copy, but it is no failure.
  if (SameFile(from, to)) return true;
  SetWhy(why, SystemErrorText(error));
  return false;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  if (DeleteFileA(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return true;
  }
  SetWhy(why, SystemErrorText(error));
  return false;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

RunResult RunProgram(const std::string& commandLine) {
  RunResult result;
  // CreateProcessA may write into the command line buffer.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = InheritableStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = InheritableStdHandle(STD_ERROR_HANDLE);

  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  // The program is named explicitly, so the system searches nowhere (left
  // to itself it would look beside instlist.exe before the current
  // directory). The program shares this console.
  const std::string program = ProgramFile(commandLine);
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &startup, &process)) {
    result.why = SystemErrorText(GetLastError());
    return result;
  }
  result.started = true;
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.hProcess, &code)) {
    result.why = SystemErrorText(GetLastError());
  } else if ((code & 0xF0000000u) == 0xC0000000u) {
    // An error status of the system (0xC0000005 for an access violation, for
    // instance): the program was ended by an exception, not by itself. Small
    // negative exit codes (0xFFFFFFxx) are not such statuses.
    char text[64];
    std::snprintf(text, sizeof text, "ended by exception 0x%08lX",
                  static_cast<unsigned long>(code));
    result.why = text;
  } else {
    result.exited = true;
    result.exitCode = static_cast<int>(code);
  }
  CloseHandle(process.hProcess);
  return result;
}

std::string LastErrorText() {
  const DWORD lastError = GetLastError();
  if (lastError != 0) return SystemErrorText(lastError);
  if (errno != 0) return std::strerror(errno);
  return "unknown error";
}

}  // namespace platform
