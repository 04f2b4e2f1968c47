// Windows side of the output file: CreateFileA with CREATE_NEW for the
// temporary file, MoveFileExA to replace the target. Paths are the command
// line's bytes in the ANSI code page, used unchanged.
#include <windows.h>

#include "output_file.h"
#include "process.h"
#include "system_error.h"

namespace common {

namespace {

constexpr int kMaxTempTries = 100;

bool Fail(std::string* why, const char* what, DWORD code) {
  *why = std::string(what) + ": " + WindowsErrorText(code);
  return false;
}

bool Fail(std::string* why, const char* what) {
  return Fail(why, what, GetLastError());
}

HANDLE Handle(const OutputFile& out) {
  return reinterpret_cast<HANDLE>(out.handle);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What an existing `path` is: kind of file and, for a link, the name it
// finally points at. Opening with no access right reads nothing and changes
// nothing.
enum class Existing { kNone, kFile, kDevice };

Existing Inspect(const std::string& path, std::string* target) {
  *target = path;
  HANDLE h = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Existing::kNone;
  const DWORD type = GetFileType(h);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (type == FILE_TYPE_DISK && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    char final[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(h, final, sizeof final,
                                              FILE_NAME_NORMALIZED);
    if (n > 0 && n < sizeof final) target->assign(final, n);
  }
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? Existing::kFile : Existing::kDevice;
}

}  // namespace

bool CreateOutput(const std::string& path, OutputFile* out, std::string* why) {
  *out = OutputFile();
  if (Inspect(path, &out->target) == Existing::kDevice) {
    HANDLE h = CreateFileA(out->target.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail(why, "cannot open");
    out->handle = reinterpret_cast<std::intptr_t>(h);
    return true;
  }
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate = TempPathCandidate(out->target);
    HANDLE h = CreateFileA(candidate.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      out->tempPath = candidate;
      out->handle = reinterpret_cast<std::intptr_t>(h);
      out->guard = GuardTempFile(candidate);
      return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      return Fail(why, "cannot create", code);
    }
  }
  return Fail(why, "cannot create", ERROR_FILE_EXISTS);
}

bool WriteOutput(OutputFile* out, const char* data, std::size_t size,
                 std::string* why) {
  while (size > 0) {
    const DWORD asked =
        size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(Handle(*out), data, asked, &n, nullptr)) {
      return Fail(why, "cannot write");
    }
    if (n == 0) return Fail(why, "cannot write", ERROR_DISK_FULL);
    data += n;
    size -= n;
  }
  return true;
}

bool CloseOutputHandle(OutputFile* out, std::string* why) {
  HANDLE h = Handle(*out);
  out->handle = -1;
  return CloseHandle(h) != 0 || Fail(why, "cannot write");
}

bool MoveIntoPlace(const OutputFile& out, std::string* why) {
  if (!MoveFileExA(out.tempPath.c_str(), out.target.c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    return Fail(why, "cannot replace");
  }
  UnguardTempFile(out.guard);
  return true;
}

void RemoveTempFile(const std::string& tempPath, int guard) {
  const DWORD savedError = GetLastError();
  DeleteFileA(tempPath.c_str());
  UnguardTempFile(guard);
  SetLastError(savedError);
}

}  // namespace common
