// Windows side of file_io: Win32 handles, ReadFile for the sequential reads
// and the shared write loop (WriteFile with an offset) for the positioned
// writes. Paths are the command line's bytes in the ANSI code page, used
// unchanged.
#include <windows.h>

#include "file_access.h"
#include "file_io.h"
#include "system_error.h"
#include "write_all.h"

namespace common {

namespace {

bool Fail(std::string* why, DWORD code) {
  *why = WindowsErrorText(code);
  return false;
}

bool Fail(std::string* why) { return Fail(why, GetLastError()); }

HANDLE Handle(File file) { return reinterpret_cast<HANDLE>(file.handle); }

// Both opens share reading and writing, so that input and output may name
// the same file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool OpenForReading(const std::string& path, File* file, std::uint64_t* size,
                    std::string* why) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *why = OpenErrorText(code, WindowsErrorText(code));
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
    h = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
  };
  if (!RetryWhileInUse(path.c_str(), open, why)) return false;
  file->handle = reinterpret_cast<std::intptr_t>(h);
  file->sequential = GetFileType(h) != FILE_TYPE_DISK;
  return true;
}

bool ProbeWritable(const std::string& path, bool* exists, std::uint64_t* size,
                   std::string* why) {
  *exists = true;
  HANDLE h = INVALID_HANDLE_VALUE;
  const auto open = [&] {
    h = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) *exists = false;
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

bool WriteAt(File file, std::uint64_t offset, const unsigned char* data,
             std::size_t length, std::string* why) {
  return WriteAll(file.handle, reinterpret_cast<const char*>(data),
                          length,
                          file.sequential ? kAtFilePosition : offset) ||
         Fail(why);
}

bool Close(File* file, std::string* why) {
  if (file->handle == -1) return true;
  HANDLE h = Handle(*file);
  file->handle = -1;
  if (!CloseHandle(h)) return Fail(why);
  return true;
}

}  // namespace common
