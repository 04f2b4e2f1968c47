// Windows side of file_io: Win32 handles, ReadFile for the sequential reads
// and the shared write loop (WriteFile with an offset) for the positioned
// writes. Paths are bytes in the name code page (name_code_page.h), handed
// to the wide functions through file_access.h.
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "file_access.h"
#include "file_io.h"
#include "messages.h"
#include "path_parts.h"
#include "stream_path.h"
#include "system_error.h"

namespace common {

namespace {

bool Fail(std::string* why, DWORD code) {
  *why = WindowsErrorText(code);
  return false;
}

bool Fail(std::string* why) { return Fail(why, GetLastError()); }

}  // namespace

std::string LastErrorText() { return WindowsErrorText(GetLastError()); }

namespace {

HANDLE Handle(File file) { return reinterpret_cast<HANDLE>(file.handle); }

// Both opens share reading and writing, so that input and output may name
// the same file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void SetWhy(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
}

std::FILE* OpenRuntime(const std::string& path, const wchar_t* mode,
                       std::string* why) {
  std::wstring wide;
  if (!WideFormAnyLength(path.c_str(), &wide)) {
    SetWhy(why, WindowsErrorText(GetLastError()));
    return nullptr;
  }
  SetLastError(0);
  errno = 0;
  std::FILE* file = _wfopen(wide.c_str(), mode);
  if (file == nullptr) {
    const DWORD lastError = GetLastError();
    SetWhy(why, OpenErrorText(
                    lastError, RuntimeErrorText(lastError, errno)));
  }
  return file;
}

}  // namespace

// Paths as a list writes them: handed to the system as composed, with no
// separator mapping.
std::string NativePath(const std::string& path) { return path; }

std::filesystem::path StreamPath(const std::string& path) {
  std::wstring wide;
  return WideFormAnyLength(path.c_str(), &wide) ? std::filesystem::path(wide)
                                                : std::filesystem::path();
}

bool MakeDirectory(const std::string& path, std::string* why) {
  if (CreateDirectoryAnyLength(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = FileAttributesAnyLength(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return true;
    }
    SetWhy(why, "a file of that name exists");
    return false;
  }
  SetWhy(why, WindowsErrorText(error));
  return false;
}

// 'N': the handle is not inherited by the converters that run while the
// file is open. A directory is said to be one (the runtime says
// only "Permission denied"), a file that another program holds to be in use.
std::FILE* OpenStream(const std::string& path, std::string* why) {
  std::FILE* file = OpenRuntime(path, L"rbN", why);
  if (file == nullptr) {
    const DWORD attributes = FileAttributesAnyLength(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      SetWhy(why, kIsDirectory);
    }
  }
  return file;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  if (DeleteFileAnyLength(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return true;
  }
  SetWhy(why, WindowsErrorText(error));
  return false;
}

std::string StreamReadErrorText() { return RuntimeErrorText(GetLastError(), errno); }

std::string ProgramFile(const std::string& programName) {
  std::string program = programName;
  const std::size_t nameStart = program.find_last_of(kWindowsSeparators);
  const std::size_t dot = program.rfind('.');
  if (dot == std::string::npos ||
      (nameStart != std::string::npos && dot < nameStart)) {
    program += ".exe";
  }
  return program;
}

bool OpenForReading(const std::string& path, File* file, std::uint64_t* size,
                    std::string* why) {
  HANDLE h = CreateFileAnyLength(path.c_str(), GENERIC_READ, kShareAll,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  if (h == INVALID_HANDLE_VALUE) {
    // A directory is said to be one, as every input that is one is.
    const DWORD code = GetLastError();
    *why = OpenErrorText(code, FailureText(path.c_str(), code));
    return false;
  }
  LARGE_INTEGER measured;
  if (!GetFileSizeEx(h, &measured)) {
    DWORD code = GetLastError();
    CloseHandle(h);
    return Fail(why, code);
  }
  file->handle = reinterpret_cast<std::intptr_t>(h);
  file->sequential = false;
  *size = GetFileType(h) == FILE_TYPE_DISK
              ? static_cast<std::uint64_t>(measured.QuadPart)
              : kSizeUnknown;
  return true;
}

// A directory, or a file that another program holds without sharing its
// writing (tried again for about a second), is said to be so.
bool OpenForWriting(const std::string& path, File* file, std::string* why) {
  HANDLE h = INVALID_HANDLE_VALUE;
  const auto open = [&] {
    h = CreateFileAnyLength(path.c_str(), GENERIC_WRITE, kShareAll,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    return h != INVALID_HANDLE_VALUE;
  };
  if (!RetryWhileInUse(path.c_str(), open, why)) return false;
  file->handle = reinterpret_cast<std::intptr_t>(h);
  file->sequential = GetFileType(h) != FILE_TYPE_DISK;
  return true;
}

bool ProbeWritable(const std::string& path, bool* exists, std::uint64_t* size,
                   std::string* why) {
  // A directory is left to the making of the output, which refuses it as
  // one, as a missing folder is: neither is a file there to write over.
  const DWORD attributes = FileAttributesAnyLength(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *exists = false;
    return true;
  }
  *exists = true;
  HANDLE h = INVALID_HANDLE_VALUE;
  const auto open = [&] {
    h = CreateFileAnyLength(path.c_str(), GENERIC_WRITE, kShareAll,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h != INVALID_HANDLE_VALUE) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      *exists = false;
    }
    SetLastError(code);
    return !*exists;  // nothing there: nothing to wait for
  };
  if (!RetryWhileInUse(path.c_str(), open, why)) return false;
  if (!*exists) return true;
  LARGE_INTEGER measured;
  const bool ok = GetFileSizeEx(h, &measured) != 0 || Fail(why);
  CloseHandle(h);
  *size = ok ? static_cast<std::uint64_t>(measured.QuadPart) : 0;
  return ok;
}

bool ReadAt(File file, std::uint64_t offset, unsigned char* buffer,
            std::size_t length, std::size_t* got, std::string* why) {
  DWORD asked = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  if (!ReadFile(Handle(file), buffer, asked, &n, &at)) {
    if (GetLastError() != ERROR_HANDLE_EOF) return Fail(why);
    n = 0;
  }
  *got = n;
  return true;
}

bool ReadSome(File file, unsigned char* buffer, std::size_t length,
              std::size_t* got, std::string* why) {
  DWORD asked = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
  DWORD n = 0;
  if (!ReadFile(Handle(file), buffer, asked, &n, nullptr)) {
    // A pipe whose writer has closed it reports its end this way.
    if (GetLastError() != ERROR_BROKEN_PIPE) return Fail(why);
    n = 0;
  }
  *got = n;
  return true;
}

bool Close(File* file, std::string* why) {
  if (file->handle == -1) return true;
  HANDLE h = Handle(*file);
  file->handle = -1;
  if (!CloseHandle(h)) return Fail(why);
  return true;
}

}  // namespace common
