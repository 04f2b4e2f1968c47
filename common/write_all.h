// Writing a whole piece to an open file: the one loop every output of every
// program goes through. A write that stores part of the piece goes on with
// the rest, one interrupted by a signal is tried again, and one that stores
// nothing and gives no reason counts as a full device.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// The offset that means "at the file position, which moves past the piece".
constexpr std::uint64_t kAtFilePosition = UINT64_MAX;

// Writes all `size` bytes of `data` to `file` (a descriptor on POSIX, a
// HANDLE on Windows) at `offset`, or at the file position. Returns false
// with errno (POSIX) or the last error (Windows) telling why: ENOSPC or
// ERROR_DISK_FULL when a write stored nothing.
bool WriteAll(std::intptr_t file, const char* data, std::size_t size,
              std::uint64_t offset = kAtFilePosition);

}  // namespace common
