// An output that appears whole or not at all: the one way every program
// writes a whole file.
//
// A regular file (or a name not taken yet) is written under a fresh
// temporary name beside it, created exclusively, and renamed over the final
// name when complete, so an earlier file stays as it was until the new one is
// whole and a failure leaves nothing behind. The temporary name is the
// output's name, a dot, eight random letters and digits and ".part"; the
// borrowed name is cut short where the whole would not fit the system's
// limits on a name or a path. A replaced file keeps its permissions where the
// system allows it (a wish, never a failure).
//
// A symbolic link is followed to the name it finally points at, which is then
// written this way; the link itself stays. Anything else that already exists
// and is not a plain regular file (a device, a FIFO, a pipe or socket, or
// whatever a descriptor link such as /dev/stdout or /proc/self/fd/N stands
// for) is opened by its path and written directly, as a shell redirection
// would: never replaced, never truncated. A descriptor link to one of this
// process's own descriptors shares that descriptor's position, so
// `{ echo a; tool x /dev/stdout; echo b; } >> f` keeps all three in order; a
// regular file reached through another process's descriptor is appended to.
// Opening a FIFO waits for its reader, as `cat > fifo` does. On Windows only
// a disk file is an output: a device or a directory at the name is refused
// (see output_file_win32.cpp).
//
// "Replaced" means a new file takes the name: a replaced file keeps its
// permissions, and its owner and group where the system allows it (the owner
// when run as root, the group when the user is a member of it); a read-only
// output is replaced like any other, and a name that was a hard link of
// another name is detached from it (the other name keeps the earlier bytes).
// When no new file can be made beside the output (a directory that takes no
// new file, or a sticky directory where another user's file cannot be
// replaced) but the output itself can be written, it is written in place, as
// cp does, and cut to its new length, but only once the new bytes are whole
// on disk (in a scratch file in the system's temporary directory, or in the
// temporary file beside it) and the earlier bytes are kept in a scratch file
// of their own, so memory stays a few buffers whatever the length. The file
// then takes its final length and its space is reserved before its first
// byte changes: a length over the process's file-size limit, or space the
// device does not have, fails there and leaves it as it was ("File too
// large", "No space left on device"); where the file system cannot reserve
// space, it is written only when its own blocks already hold the new length.
// A write that still fails part-way (an I/O error) puts the earlier bytes
// back; should that fail too, the reason names the file that keeps them.
// Where the earlier bytes cannot be kept, nothing is written and the reason
// says why; when neither the file nor its directory can be written, the
// reason says so. Ending signals wait while a file is written over.
//
// Every call that fails says why in an Error (messages.h): what failed
// (kCannotCreate, kCannotOpen, kCannotWrite or kCannotReplace) and the
// reason (the system's text, or what kept the output from being written).
// The caller names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "messages.h"

namespace common {

// How an open output is written.
enum class OutputMode {
  kClosed,    // nothing open
  kTempFile,  // through a temporary file renamed over the target at Commit
  kDirect,    // what already exists at the name, never replaced or truncated
  kInPlace,   // the target itself, at Commit, from a scratch file (see above)
};

class OutputFile {
 public:
  OutputFile() = default;
  // An output never committed is discarded: its temporary file goes.
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` for writing as above (any output still open is discarded
  // first), in the mode that what is at `path` calls for.
  bool Create(const std::string& path, Error* error);
  // Appends `size` bytes.
  bool Write(const char* data, std::size_t size, Error* error);
  bool Write(std::string_view bytes, Error* error) {
    return Write(bytes.data(), bytes.size(), error);
  }
  // Writes `size` bytes at `offset`, for a header whose values are known
  // only once the rest has been written, or for an output built out of
  // order; a write past the end extends the output, the bytes skipped read
  // as zeros. An output that is Sequential() cannot be written at a
  // position. On Windows the file position moves past the written bytes, so
  // an append after it lands there.
  bool WriteAt(std::uint64_t offset, const char* data, std::size_t size,
               Error* error);
  // Closes the output and puts it into place. On failure the temporary file
  // is removed and an earlier file at the target is left as it was.
  bool Commit(Error* error);
  // Closes the output and removes the temporary file; the target is left as
  // it was (an output written directly keeps what reached it). Does nothing
  // when no output is open.
  void Discard();

  bool IsOpen() const { return mode_ != OutputMode::kClosed; }
  OutputMode Mode() const { return mode_; }
  // True for an output written directly that takes its bytes only in order:
  // one that cannot seek (a pipe, a FIFO, a terminal), one shared with a
  // descriptor of this process (at that descriptor's position), or one
  // appended to.
  bool Sequential() const { return sequential_; }
  // The temporary file ("" when the target is written otherwise).
  const std::string& TempPath() const { return tempPath_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  // The platform's part (output_file_posix.cpp, output_file_win32.cpp),
  // with Create, Write and WriteAt.
  // Flushes the temporary file's data to the disk before it takes the
  // target's name, so that a power loss cannot leave the name on an empty
  // file: "cannot write" when the system reports the data lost.
  bool FlushToDisk(Error* error);
  // Closes the handle: "cannot write" when its data could not be stored.
  bool CloseHandle(Error* error);
  // Renames the temporary file over the target (or, where the directory
  // lets no file be replaced, copies it into the target): "cannot replace".
  bool MoveIntoPlace(Error* error);
  // Writes the scratch file of a target written in place over it, as above:
  // "cannot write".
  bool WriteInPlace(Error* error);
  // Removes the temporary file, keeping the reason of an earlier failure.
  void RemoveTempFile();

  OutputMode mode_ = OutputMode::kClosed;
  std::string target_;    // the name finally written, links followed
  std::string tempPath_;  // the temporary file while it exists, else ""
  std::uint64_t written_ = 0;  // the length of the output so far
  bool sequential_ = false;    // see Sequential()
  // The temporary file, the scratch file of an output written in place, or
  // what is written directly: a descriptor on POSIX, a HANDLE on Windows.
  std::intptr_t handle_ = kNoHandle;
  int guard_ = -1;        // the temporary file's slot in GuardTempFile
};

// Writes `bytes` as the whole output at `path`, as above. On failure an
// earlier file is left as it was and `error` names `path`.
bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      Error* error);

// True when what is at `path` is written directly (OutputMode::kDirect)
// rather than replaced: not a regular file, or reached through a descriptor
// link; on Windows, a device.
bool WrittenDirectly(const std::string& path);

// This process's own descriptor, open for writing, that `path` stands for
// through a descriptor link (/dev/stdout, /dev/fd/N, /proc/self/fd/N, also
// reached through ordinary links); -1 when it names no such descriptor. An
// output there is written through that descriptor, at its position.
int OwnDescriptorAt(const std::string& path);

// A name for the temporary file of `target`, beside it: the target's own
// name (after the last separator in `separators`) cut to fit, a dot, `tag`
// and ".part". The result is at most `nameMax` bytes after the directory and
// at most `pathMax` bytes in all, and never ends inside a UTF-8 character;
// "" when even an empty borrowed name does not fit.
std::string TempName(const std::string& target, const std::string& tag,
                     std::string_view separators, std::size_t nameMax,
                     std::size_t pathMax);

// Eight random letters and digits; each call gives others. The temporary
// file is created exclusively, so a name that is taken is simply skipped.
std::string RandomTag();

}  // namespace common
