#ifndef _WIN32
#define _FILE_OFFSET_BITS 64  // 64-bit offsets on 32-bit systems too
#endif

#include "write_all.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace common {

namespace {

#ifdef _WIN32
// One WriteFile of at most 1 GiB: the bytes it stored, or -1 with the last
// error telling why. An offset goes in an OVERLAPPED, on a synchronous
// handle, where it also moves the file position past the piece.
std::int64_t WriteOnce(std::intptr_t file, const char* data, std::size_t size,
                       std::uint64_t offset) {
  const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD stored = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(file), data, asked, &stored,
                 offset == kAtFilePosition ? nullptr : &at)) {
    return -1;
  }
  return stored;
}

void SayDeviceFull() { SetLastError(ERROR_DISK_FULL); }
#else
// One write, or pwrite at an offset (which leaves the file position alone):
// the bytes it stored, or -1 with errno telling why.
std::int64_t WriteOnce(std::intptr_t file, const char* data, std::size_t size,
                       std::uint64_t offset) {
  const int fd = static_cast<int>(file);
  for (;;) {
    const ssize_t stored =
        offset == kAtFilePosition
            ? write(fd, data, size)
            : pwrite(fd, data, size, static_cast<off_t>(offset));
    if (stored >= 0 || errno != EINTR) return stored;
  }
}

void SayDeviceFull() { errno = ENOSPC; }
#endif

}  // namespace

bool WriteAll(std::intptr_t file, const char* data, std::size_t size,
              std::uint64_t offset) {
  while (size > 0) {
    const std::int64_t stored = WriteOnce(file, data, size, offset);
    if (stored < 0) return false;
    if (stored == 0) {
      SayDeviceFull();
      return false;
    }
    data += stored;
    size -= static_cast<std::size_t>(stored);
    if (offset != kAtFilePosition) offset += static_cast<std::uint64_t>(stored);
  }
  return true;
}

}  // namespace common
