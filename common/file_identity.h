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
#include <vector>

#include "messages.h"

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

// For WouldDestroy: whether "-" names standard input or output (as for the
// sprite tools) or is a file like any other.
enum class Dash { kFile, kStandardStream };

// True, with what is wrong in `failure`, when `output` is the same file as
// one of `others` (the inputs, or an output written before it): one file by
// its identity, or one name for a file not made yet. Writing the output
// would destroy that file, so a program that reads some files and writes
// another refuses this before it reads or writes anything. With
// Dash::kStandardStream, "-" is never the same file as anything.
bool WouldDestroy(const std::string& output,
                  const std::vector<std::string>& others, Dash dash,
                  Error* failure);

}  // namespace common
