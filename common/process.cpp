#include "process.h"

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#endif

namespace common {

void PrepareProcess() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  }
#endif
}

}  // namespace common
