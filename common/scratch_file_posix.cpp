// POSIX side of the scratch file: made in $TMPDIR (else /tmp) without a
// name where the system allows it (O_TMPFILE), else under a unique name that
// is removed at once, so the file goes away with its last descriptor.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "file_io.h"
#include "scratch_file.h"

namespace common {

std::string ScratchDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir == nullptr || *dir == '\0' ? "/tmp" : dir;
}

int OpenScratchDescriptor(std::string* why) {
  const std::string dir = ScratchDirectory();
  int fd = -1;
#ifdef O_TMPFILE
  fd = OpenRetrying(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string name = dir + "/quavi.XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) {
    *why = "cannot create a temporary file in " + dir + ": " +
           std::strerror(errno);
  }
  return fd;
}

std::FILE* OpenScratchFile(std::string* why) {
  const int fd = OpenScratchDescriptor(why);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) {
    *why = "cannot create a temporary file in " + ScratchDirectory() + ": " +
           std::strerror(errno);
    close(fd);
  }
  return file;
}

}  // namespace common
