// POSIX side of file stamps: stat, with nanosecond times; utimensat sets the
// modification time alone (the access time is left as it is).
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "file_stamp.h"
#include "temp_files.h"
#include "files.h"

namespace platform {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

}  // namespace

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (stat(NativePath(path).c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.file = static_cast<uint64_t>(info.st_ino);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * kNanosPerSecond +
                   info.st_mtim.tv_nsec;
  stamp.size = static_cast<uint64_t>(info.st_size);
  return stamp;
}

bool SetModifiedTime(const std::string& path, int64_t modified) {
  // The stamp counts nanoseconds since 1970, earlier times negative.
  int64_t seconds = modified / kNanosPerSecond;
  int64_t nanos = modified % kNanosPerSecond;
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    seconds -= 1;
  }
  const struct timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<std::time_t>(seconds), static_cast<long>(nanos)}};
  return utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

int GuardModifiedTime(const std::string& path, int64_t marked,
                      int64_t original) {
  return common::GuardModifiedTime(NativePath(path), marked, original);
}

void UnguardModifiedTime(int slot) { common::UnguardTempFile(slot); }

}  // namespace platform
