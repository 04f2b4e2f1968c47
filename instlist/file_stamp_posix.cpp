// POSIX side of file stamps: stat, with nanosecond times.
#include <sys/stat.h>

#include "file_stamp.h"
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
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                   info.st_mtim.tv_nsec;
  stamp.size = static_cast<uint64_t>(info.st_size);
  return stamp;
}

}  // namespace platform
