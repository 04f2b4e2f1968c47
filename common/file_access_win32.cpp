#include "file_access.h"

#include "messages.h"
#include "name_code_page.h"
#include "system_error.h"

namespace common {

namespace {

constexpr const char* kInUse = kInUseText;

// The longest path the wide functions take, with its terminator.
constexpr DWORD kWideMax = 32768;

// The extended form of the wide path `wide` when its full form is MAX_PATH
// characters or longer; false when it is shorter (the plain form serves) or
// cannot be resolved.
bool LongForm(const std::wstring& wide, std::wstring* extended) {
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length < MAX_PATH || length >= size || length >= kWideMax - 8) {
    return false;
  }
  full.resize(length);
  if (full.compare(0, 2, L"\\\\") != 0) {
    *extended = L"\\\\?\\" + full;
  } else if (full.size() > 2 && (full[2] == L'?' || full[2] == L'.')) {
    *extended = full;  // already a device or extended form
  } else {
    // \\server\share becomes \\?\UNC\server\share
    *extended = L"\\\\?\\UNC" + full.substr(1);
  }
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

bool WideFormAnyLength(const char* path, std::wstring* wide) {
  if (!WideName(path, wide)) return false;
  std::wstring extended;
  if (LongForm(*wide, &extended)) *wide = std::move(extended);
  return true;
}

HANDLE CreateFileAnyLength(const char* path, DWORD access, DWORD share,
                           DWORD disposition, DWORD flags) {
  std::wstring wide;
  if (!WideFormAnyLength(path, &wide)) return INVALID_HANDLE_VALUE;
  return CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags,
                     nullptr);
}

BOOL MoveFileAnyLength(const char* from, const char* to, DWORD flags) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!WideFormAnyLength(from, &wideFrom) || !WideFormAnyLength(to, &wideTo)) {
    return FALSE;
  }
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags);
}

BOOL DeleteFileAnyLength(const char* path) {
  std::wstring wide;
  return WideFormAnyLength(path, &wide) && DeleteFileW(wide.c_str());
}

BOOL CreateDirectoryAnyLength(const char* path) {
  std::wstring wide;
  return WideFormAnyLength(path, &wide) &&
         CreateDirectoryW(wide.c_str(), nullptr);
}

DWORD FileAttributesAnyLength(const char* path) {
  std::wstring wide;
  if (!WideFormAnyLength(path, &wide)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(wide.c_str());
}

BOOL SetFileAttributesAnyLength(const char* path, DWORD attributes) {
  std::wstring wide;
  return WideFormAnyLength(path, &wide) &&
         SetFileAttributesW(wide.c_str(), attributes);
}

std::wstring FinalPathOf(HANDLE file) {
  std::wstring path(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD n = GetFinalPathNameByHandleW(
        file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (n == 0) break;
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.assign(n, L'\0');  // too small: n is the size it needs
  }
  return std::wstring();
}

bool SetLastWriteTicks(HANDLE file, std::int64_t ticks) {
  const auto time = static_cast<std::uint64_t>(ticks);
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
  written.dwHighDateTime = static_cast<DWORD>(time >> 32);
  return SetFileTime(file, nullptr, nullptr, &written) != 0;
}

std::string FailureText(const char* path, DWORD code) {
  const DWORD attributes = FileAttributesAnyLength(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return kIsDirectory;
  }
  if (InUseByAnother(path, code)) {
    return kInUse;
  }
  return WindowsErrorText(code);
}

std::string OpenErrorText(DWORD code, const std::string& otherwise) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION
             ? std::string(kInUse)
             : otherwise;
}

bool RetryWhileInUse(const char* path, const std::function<bool()>& attempt,
                     std::string* why) {
  bool triedAfterDenial = false;
  for (int tries = 1;; ++tries) {
    if (attempt()) return true;
    const DWORD code = GetLastError();
    if (InUseByAnother(path, code)) {
      if (WaitWhileInUse(tries)) continue;
    } else if (code == ERROR_ACCESS_DENIED && !triedAfterDenial) {
      // A holder that lets go between the refused attempt and the probe
      // leaves a denial that the probe no longer explains: one more attempt
      // tells a file just let go from one whose access is truly denied.
      triedAfterDenial = true;
      continue;
    }
    *why = FailureText(path, code);
    return false;
  }
}

}  // namespace common
