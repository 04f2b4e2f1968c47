#include "file_access.h"

#include "system_error.h"

namespace common {

namespace {

// Room for the longest path the wide functions take.
constexpr DWORD kWideMax = 32768;

// The buffers of one call, on the caller's stack.
struct Buffers {
  wchar_t path[kWideMax];
  wchar_t full[kWideMax];
};

// Puts the extended form of `path` in `b->path` when its full form is
// MAX_PATH characters or longer; false when it is shorter (the ANSI function
// takes it as it is) or cannot be converted.
bool ExtendedForm(const char* path, Buffers* b) {
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, b->path, kWideMax) == 0) {
    return false;
  }
  const DWORD length = GetFullPathNameW(b->path, kWideMax, b->full, nullptr);
  if (length < MAX_PATH || length >= kWideMax - 8) return false;
  const wchar_t* rest = b->full;
  const wchar_t* prefix = L"\\\\?\\";
  if (rest[0] == L'\\' && rest[1] == L'\\') {
    if (rest[2] == L'?' || rest[2] == L'.') {
      prefix = L"";  // already a device or extended form
    } else {
      prefix = L"\\\\?\\UNC";  // \\server\share becomes \\?\UNC\server\share
      rest += 1;
    }
  }
  lstrcpyW(b->path, prefix);
  lstrcatW(b->path, rest);
  return true;
}

// True when an operation on `path` failed with `code` because another
// program holds the file open: a sharing or lock violation, or a refused
// access where opening the file for deletion meets a sharing violation.
bool InUseByAnother(const char* path, DWORD code) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
    return true;
  }
  if (code != ERROR_ACCESS_DENIED) return false;
  // Replacing a file that another program holds open without sharing its
  // deletion is refused as an access, not as a sharing violation.
  HANDLE h = CreateFileAnyLength(
      path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Waits a moment before another try of an operation on a file in use;
// false, without waiting, once `triesSoFar` reach the bound.
bool WaitWhileInUse(int triesSoFar) {
  constexpr int kTries = 10;
  constexpr DWORD kWaitMs = 100;
  if (triesSoFar >= kTries) return false;
  Sleep(kWaitMs);
  return true;
}

}  // namespace

HANDLE CreateFileAnyLength(const char* path, DWORD access, DWORD share,
                           DWORD disposition, DWORD flags) {
  Buffers b;
  if (ExtendedForm(path, &b)) {
    return CreateFileW(b.path, access, share, nullptr, disposition, flags,
                       nullptr);
  }
  return CreateFileA(path, access, share, nullptr, disposition, flags,
                     nullptr);
}

BOOL MoveFileAnyLength(const char* from, const char* to, DWORD flags) {
  Buffers a;
  Buffers b;
  const bool longFrom = ExtendedForm(from, &a);
  const bool longTo = ExtendedForm(to, &b);
  if (!longFrom && !longTo) return MoveFileExA(from, to, flags);
  // ExtendedForm left a short path converted as it was.
  return MoveFileExW(a.path, b.path, flags);
}

BOOL DeleteFileAnyLength(const char* path) {
  Buffers b;
  if (ExtendedForm(path, &b)) return DeleteFileW(b.path);
  return DeleteFileA(path);
}

DWORD FileAttributesAnyLength(const char* path) {
  Buffers b;
  if (ExtendedForm(path, &b)) return GetFileAttributesW(b.path);
  return GetFileAttributesA(path);
}

std::string FailureText(const char* path, DWORD code) {
  const DWORD attributes = FileAttributesAnyLength(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "is a directory";
  }
  if (InUseByAnother(path, code)) {
    return "is in use by another program (close it there, then run again)";
  }
  return WindowsErrorText(code);
}

bool RetryWhileInUse(const char* path, const std::function<bool()>& attempt,
                     std::string* why) {
  for (int tries = 1;; ++tries) {
    if (attempt()) return true;
    const DWORD code = GetLastError();
    if (!InUseByAnother(path, code) || !WaitWhileInUse(tries)) {
      *why = FailureText(path, code);
      return false;
    }
  }
}

}  // namespace common
