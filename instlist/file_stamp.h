// What tells one state of a file from another, to see whether a started
// converter wrote its output, and the modification time that the check
// sets and gives back (see output_check.h).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Which file it is, when it was last written and its size. A file that is
// renamed into place or written changes its stamp.
struct FileStamp {
  bool exists = false;
  bool regular = false;  // only a regular file's stamp shows a write
  uint64_t device = 0;
  uint64_t file = 0;
  int64_t modified = 0;  // in the system's finest unit
  uint64_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (a link is followed).
FileStamp StampFile(const std::string& path);

// Sets the modification time of the file at `path` to `modified` (in the
// unit of FileStamp::modified) and leaves every other time as it is. False
// when the system refuses: only the owner may set a chosen time on POSIX; a
// file the user may not change refuses it on Windows.
bool SetModifiedTime(const std::string& path, int64_t modified);

}  // namespace platform
