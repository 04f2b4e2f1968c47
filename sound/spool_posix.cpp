// POSIX side of the scratch file: tmpfile, which has no name (or loses it at
// once), so the file goes away with its last descriptor.
#include <cerrno>
#include <cstring>

#include "spool.h"

namespace sample {

std::FILE* OpenSpool(std::string* why) {
  errno = 0;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    *why = std::string("cannot create a temporary file: ") +
           std::strerror(errno != 0 ? errno : EIO);
  }
  return file;
}

}  // namespace sample
