// Whether two names lead to one file, judged by the file's identity (device
// and inode on POSIX, volume serial number and file index on Windows) rather
// than by the names, so links, "./x" and "x", or another case of a name on
// Windows are all seen through.
//
// Some file systems have no such numbers to give (WebDAV, shared folders of
// virtual machines, some network storage report 0): a zero number is
// unknown, and the file's final path as the system resolves it decides
// instead. Where that is missing too, two files are not taken for one: a
// copy onto itself is harmless, a copy skipped as "the same file" is not.
#pragma once

#include <cstdint>
#include <string>

namespace common {

struct FileIdentity {
  std::uint64_t volume = 0;  // 0: unknown
  std::uint64_t file = 0;    // 0: unknown
  std::string finalPath;     // Windows: the normalised final path, or ""
};

// True when `a` and `b` are one file: both numbers known and equal, or else
// both final paths known and equal.
bool SameIdentity(const FileIdentity& a, const FileIdentity& b);

// The identity of the existing file at `path`, links followed. False when
// there is no such file or it cannot be examined.
bool IdentityOf(const std::string& path, FileIdentity* identity);

// True when `path` names an existing file or directory (links followed).
bool Exists(const std::string& path);

// True when `a` and `b` both name one existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace common
