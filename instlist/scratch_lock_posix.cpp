// POSIX side of the scratch lock: flock on the lock file, which belongs to
// this open file (not to the process, as fcntl locks do) and ends when it is
// closed or the run ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files.h"
#include "scratch_lock.h"

namespace platform {

bool LockScratch(const std::string& path, ScratchLock* lock, std::string* why) {
  UnlockScratch(lock);
  // A lock file another user made may be readable only; a lock on it works
  // as well.
  const std::string native = NativePath(path);
  int fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0 && errno == EACCES) {
    fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    *why = std::strerror(errno);
    close(fd);
    return false;
  }
  lock->handle = fd;
  return true;
}

void UnlockScratch(ScratchLock* lock) {
  if (lock->handle < 0) return;
  close(static_cast<int>(lock->handle));  // ends the lock
  lock->handle = -1;
}

}  // namespace platform
