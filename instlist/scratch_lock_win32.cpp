// Windows side of the scratch lock: LockFileEx on the first byte of the lock
// file, waiting until it is free; the system ends the lock when the handle is
// closed or the process ends.
#include <windows.h>

#include <cstring>

#include "file_access.h"
#include "scratch_lock.h"
#include "system_error.h"

namespace platform {

bool LockScratch(const std::string& path, ScratchLock* lock, std::string* why) {
  UnlockScratch(lock);
  // Not inheritable (no security attributes), so a started program never
  // holds it.
  // A lock file another user made may be readable only; a lock on it works
  // as well.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = common::CreateFileAnyLength(
      path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    file = common::CreateFileAnyLength(path.c_str(), GENERIC_READ, kShareAll,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  }
  if (file == INVALID_HANDLE_VALUE) {
    *why = common::WindowsErrorText(GetLastError());
    return false;
  }
  OVERLAPPED at;
  std::memset(&at, 0, sizeof at);
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    *why = common::WindowsErrorText(GetLastError());
    CloseHandle(file);
    return false;
  }
  lock->handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

void UnlockScratch(ScratchLock* lock) {
  if (lock->handle == -1) return;
  const HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
  OVERLAPPED at;
  std::memset(&at, 0, sizeof at);
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
  lock->handle = -1;
}

}  // namespace platform
