// POSIX side of the output check: utimensat sets the modification time
// alone (the access time is left as it is); only the file's owner (or root)
// may set a chosen time.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "output_check.h"

namespace output_check {

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;
constexpr std::time_t kSentinelSeconds = 315619200;  // 1980-01-02 00:00:00 UTC

bool SetModified(const std::string& path, struct timespec modified) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
  return utimensat(AT_FDCWD, platform::NativePath(path).c_str(), times, 0) == 0;
}

}  // namespace

Watch WatchOutput(const std::string& path) {
  Watch watch;
  watch.original = platform::StampFile(path);
  if (!watch.original.exists || !watch.original.regular) return watch;
  if (!SetModified(path, {kSentinelSeconds, 0})) return watch;
  watch.marker = platform::StampFile(path);
  watch.marked = watch.marker.exists;
  if (!watch.marked) RestoreTime(path, watch.original);
  return watch;
}

void RestoreTime(const std::string& path, const platform::FileStamp& original) {
  // The stamp counts nanoseconds since 1970, earlier times negative.
  std::int64_t seconds = original.modified / kNanosPerSecond;
  std::int64_t nanos = original.modified % kNanosPerSecond;
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    seconds -= 1;
  }
  SetModified(path, {static_cast<std::time_t>(seconds), static_cast<long>(nanos)});
}

}  // namespace output_check
