// Windows side of the platform layer. Paths and command lines are handed to
// the ANSI functions exactly as composed: no character-set conversion and no
// separator mapping.
#include "command_line.h"
#include "platform.h"
#include "program_file.h"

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

// A handle that is closed when it goes away.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes the handle; false when closing failed.
  bool Close() {
    const bool ok = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

// Opens whatever is at `path` (a link followed, a directory too) only to
// look at it.
HANDLE OpenToInspect(const std::string& path) {
  return CreateFileA(path.c_str(), 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

// Copies everything from `in` to `out`.
bool CopyBytes(HANDLE in, FILE* out, std::string* why) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                  nullptr)) {
      SetWhy(why, SystemErrorText(GetLastError()));
      return false;
    }
    if (got == 0) return true;
    SetLastError(0);
    errno = 0;
    if (std::fwrite(buffer.data(), 1, got, out) != got) {
      const DWORD lastError = GetLastError();
      SetWhy(why, RuntimeErrorText(lastError, errno));
      return false;
    }
  }
}

// The directory part of `path` with its separator ("" for the current
// directory).
std::string DirectoryOf(const std::string& path) {
  const std::size_t end = path.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// The path of the file that the link at `path` leads to, read from an open
// handle of it.
std::string FinalPath(HANDLE handle, const std::string& path) {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleA(
      handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof buffer) return path;
  return std::string(buffer, length);
}

// Creates a new, uniquely named file in the directory of `target`,
// exclusively. Returns its handle, not inheritable, or INVALID_HANDLE_VALUE
// with the reason in `why`.
HANDLE CreateNewFileBeside(const std::string& target, std::string* temp,
                           std::string* why) {
  static unsigned serial = 0;
  for (int attempt = 0;; ++attempt) {
    *temp = DirectoryOf(target) + ".instlist-" +
            std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(serial++) + ".tmp";
    HANDLE created = CreateFileA(temp->c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) return created;
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
        attempt == 100) {
      SetWhy(why, SystemErrorText(error));
      return INVALID_HANDLE_VALUE;
    }
  }
}

// Where the bytes meant for `path` belong: `path` itself, or the file that a
// link at `path` leads to. `special` tells whether what is there is no
// regular file (a device, a pipe, a directory) that cannot be replaced.
void OutputTarget(const std::string& path, std::string* target,
                  bool* special) {
  *target = path;
  *special = false;
  Handle existing(OpenToInspect(path));
  BY_HANDLE_FILE_INFORMATION info;
  if (!existing.valid()) return;
  if (GetFileType(existing.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(existing.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *special = true;
    return;
  }
  // A link stays a link: the file it leads to is replaced.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    *target = FinalPath(existing.get(), path);
  }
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
  const std::vector<std::string> args =
      command_line::Split(commandLine, CodePageLeadBytes());
  return program_file::ProgramFile(args.empty() ? std::string() : args[0]);
}

}  // namespace

// A program started without one of its standard handles finds that slot of
// the C runtime taken, never reused by a file opened later, and its started
// programs get no handle there: nothing to prepare. SIGPIPE and SIGCHLD do not
// exist here.
bool PrepareProcess(std::string*) { return true; }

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
// instrument list is open.
FILE* OpenForReading(const std::string& path, std::string* why) {
  return Open(path, "rbN", why);
}

bool CreateOutput(const std::string& path, OutputFile* out,
                  std::string* why) {
  *out = OutputFile();
  bool special;
  OutputTarget(path, &out->target, &special);
  HANDLE handle;
  if (special) {
    handle = CreateFileA(out->target.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      SetWhy(why, SystemErrorText(GetLastError()));
    }
  } else {
    handle = CreateNewFileBeside(out->target, &out->tempPath, why);
  }
  if (handle == INVALID_HANDLE_VALUE) return false;
  errno = 0;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  out->file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (out->file == nullptr) {
    SetWhy(why, RuntimeErrorText(0, errno));
    if (fd >= 0) _close(fd);
    if (!out->tempPath.empty()) DeleteFileA(out->tempPath.c_str());
    return false;
  }
  return true;
}

bool CommitOutput(OutputFile* out, std::string* why) {
  SetLastError(0);
  errno = 0;
  const bool closed = std::fclose(out->file) == 0;
  out->file = nullptr;
  if (!closed) {
    const DWORD lastError = GetLastError();
    SetWhy(why, RuntimeErrorText(lastError, errno));
  } else if (out->tempPath.empty() ||
             MoveFileExA(out->tempPath.c_str(), out->target.c_str(),
                         MOVEFILE_REPLACE_EXISTING)) {
    return true;
  } else {
    SetWhy(why, SystemErrorText(GetLastError()));
  }
  if (!out->tempPath.empty()) DeleteFileA(out->tempPath.c_str());
  return false;
}

void DiscardOutput(OutputFile* out) {
  if (out->file == nullptr) return;
  std::fclose(out->file);
  out->file = nullptr;
  if (!out->tempPath.empty()) DeleteFileA(out->tempPath.c_str());
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  Handle in(CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) {
    SetWhy(why, SystemErrorText(GetLastError()));
    return false;
  }
  // A file copied onto itself already holds its bytes.
  if (SameFile(from, to)) return true;
  OutputFile out;
  if (!CreateOutput(to, &out, why)) return false;
  if (!CopyBytes(in.get(), out.file, why)) {
    DiscardOutput(&out);
    return false;
  }
  return CommitOutput(&out, why);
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

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  Handle file(OpenToInspect(path));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) {
    return stamp;
  }
  stamp.exists = true;
  stamp.regular = GetFileType(file.get()) == FILE_TYPE_DISK &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
               info.nFileIndexLow;
  stamp.modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
               info.nFileSizeLow;
  return stamp;
}

command_line::LeadBytes CodePageLeadBytes() {
  command_line::LeadBytes leadBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    leadBytes.isLead[byte] =
        IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
  }
  return leadBytes;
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
  } else if ((code & 0xF0000000u) == 0xC0000000u ||
             (code & 0xF0000000u) == 0x80000000u) {
    // An error or warning status of the system (0xC0000005 for an access
    // violation, 0x80000003 for a breakpoint, for instance): the program was
    // ended by an exception, not by itself. Small negative exit codes
    // (0xFFFFFFxx) are not such statuses.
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
