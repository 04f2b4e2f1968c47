// POSIX side of the scratch file: made in $TMPDIR (else /tmp) without a
// name where the system allows it (O_TMPFILE), else under a unique name that
// is removed at once, so the file goes away with its last descriptor.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "spool.h"

namespace sample {

std::FILE* OpenSpool(std::string* why) {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string name = std::string(dir) + "/pcm2qsm.XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "w+b");
  if (file == nullptr) {
    *why = std::string("cannot create a temporary file in ") + dir + ": " +
           std::strerror(errno);
    if (fd >= 0) close(fd);
  }
  return file;
}

}  // namespace sample
