// POSIX side of the file identity: the device and inode stat() reports.
#include <sys/stat.h>

#include "file_identity.h"

namespace common {

bool IdentityOf(const std::string& path, FileIdentity* identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  identity->volume = static_cast<std::uint64_t>(info.st_dev);
  identity->file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

}  // namespace common
