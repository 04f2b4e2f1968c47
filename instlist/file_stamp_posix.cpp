// POSIX side of file stamps: stat, with nanosecond times; the modification
// time is set alone (the access time is left as it is).
#include <sys/stat.h>

#include "file_stamp.h"
#include "temp_files.h"
#include "files.h"

namespace platform {

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (stat(NativePath(path).c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.file = static_cast<uint64_t>(info.st_ino);
  stamp.modified = common::ModifiedNanos(info);
  stamp.size = static_cast<uint64_t>(info.st_size);
  return stamp;
}

bool SetModifiedTime(const std::string& path, int64_t modified) {
  // The stamp counts nanoseconds since 1970, earlier times negative.
  return common::SetModifiedNanos(NativePath(path).c_str(), modified);
}

}  // namespace platform
