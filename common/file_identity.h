// Whether two names lead to one file, judged by the file's identity (device
// and inode on POSIX, volume serial number and file index on Windows) rather
// than by the names, so links, "./x" and "x", or another case of a name on
// Windows are all seen through.
#pragma once

#include <cstdint>
#include <string>

namespace common {

struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the existing file at `path`, links followed. False when
// there is no such file or it cannot be examined. (file_identity_posix.cpp,
// file_identity_win32.cpp)
bool IdentityOf(const std::string& path, FileIdentity* identity);

// True when `a` and `b` both name one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace common
