#include "file_access.h"

#include "messages.h"
#include "system_error.h"

namespace common {

namespace {

constexpr const char* kInUse = kInUseText;

// The longest path the wide functions take, with its terminator.
constexpr DWORD kWideMax = 32768;

// `path` converted from the ANSI code page, as the ANSI functions convert
// it; false (with the last error set) when it cannot be.
bool Widen(const char* path, std::wstring* wide) {
  const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (length <= 0) return false;
  wide->assign(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide->data(), length) == 0) {
    return false;
  }
  wide->resize(static_cast<std::size_t>(length) - 1);  // the terminator
  return true;
}

// The extended form of `path` when its full form is MAX_PATH characters or
// longer; false when it is shorter (the ANSI function takes it as it is) or
// cannot be converted or resolved.
bool LongForm(const char* path, std::wstring* extended) {
  std::wstring wide;
  if (!Widen(path, &wide)) return false;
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
  return LongForm(path, wide) || Widen(path, wide);
}

HANDLE CreateFileAnyLength(const char* path, DWORD access, DWORD share,
                           DWORD disposition, DWORD flags) {
  std::wstring wide;
  if (LongForm(path, &wide)) {
    return CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                       flags, nullptr);
  }
  return CreateFileA(path, access, share, nullptr, disposition, flags,
                     nullptr);
}

BOOL MoveFileAnyLength(const char* from, const char* to, DWORD flags) {
  std::wstring wideFrom;
  std::wstring wideTo;
  const bool longFrom = LongForm(from, &wideFrom);
  const bool longTo = LongForm(to, &wideTo);
  if (!longFrom && !longTo) return MoveFileExA(from, to, flags);
  // The short one of the two goes to the wide function converted as it is.
  if ((!longFrom && !Widen(from, &wideFrom)) ||
      (!longTo && !Widen(to, &wideTo))) {
    return FALSE;
  }
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags);
}

BOOL DeleteFileAnyLength(const char* path) {
  std::wstring wide;
  if (LongForm(path, &wide)) return DeleteFileW(wide.c_str());
  return DeleteFileA(path);
}

BOOL CreateDirectoryAnyLength(const char* path) {
  std::wstring wide;
  if (LongForm(path, &wide)) return CreateDirectoryW(wide.c_str(), nullptr);
  return CreateDirectoryA(path, nullptr);
}

DWORD FileAttributesAnyLength(const char* path) {
  std::wstring wide;
  if (LongForm(path, &wide)) return GetFileAttributesW(wide.c_str());
  return GetFileAttributesA(path);
}

BOOL SetFileAttributesAnyLength(const char* path, DWORD attributes) {
  std::wstring wide;
  if (LongForm(path, &wide)) return SetFileAttributesW(wide.c_str(), attributes);
  return SetFileAttributesA(path, attributes);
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
