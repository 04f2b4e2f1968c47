// POSIX side of OutputFile::WriteAt: pwrite, which leaves the file
// position alone.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output_file.h"

namespace common {

bool OutputFile::WriteAt(std::uint64_t offset, const char* data,
                         std::size_t size, std::string* why) {
  const int fd = static_cast<int>(handle_);
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
    // Interrupted before any byte went out, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, so a reason is supplied for the message.
      if (n == 0) errno = ENOSPC;
      *why = std::string("cannot write: ") + std::strerror(errno);
      return false;
    }
    // After a short write, say 3 of 10 bytes, 7 remain at offset + 3.
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace common
