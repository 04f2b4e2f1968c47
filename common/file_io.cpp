// The file layer's parts that are the same on every platform.
#include "file_io.h"

#include <cerrno>

namespace common {

std::size_t ReadRetrying(std::FILE* file, void* buffer, std::size_t size) {
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (!std::ferror(file) || errno != EINTR) return got;
    std::clearerr(file);  // interrupted: nothing is lost, read on
    if (got > 0) return got;
  }
}

}  // namespace common
