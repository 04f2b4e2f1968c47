// The file layer's plain operations on open files, with 64-bit sizes and
// offsets on every platform: reading an input in blocks or at a position,
// writing at a position, and, on POSIX, the system calls that an interrupting
// signal would make fail (EINTR) tried again. A whole output is written
// through output_file.h, which uses these. Each call that can fail returns
// false and puts the system's reason in `why`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace common {

// An open file: a descriptor on POSIX, a HANDLE on Windows; -1 when closed.
struct File {
  std::intptr_t handle = -1;
  // An output that cannot seek (a pipe, a FIFO, a terminal): WriteAt ignores
  // the offset and appends, so it must be written in order.
  bool sequential = false;
};

// The size OpenForReading gives for an input that is not a regular file (a
// pipe, a FIFO, a device): its end is where reading it ends.
constexpr std::uint64_t kSizeUnknown = UINT64_MAX;

// Opens an existing file read-only, positioned at its start, and measures
// its size (kSizeUnknown when it is not a regular file). Never creates or
// changes anything; a directory is refused.
bool OpenForReading(const std::string& path, File* file, std::uint64_t* size,
                    std::string* why);

// Opens a file for positioned writes without truncating it, creating it
// empty when it does not exist; `sequential` when it cannot seek. A FIFO
// waits for its reader. (An output of a program goes through output_file.h,
// which knows descriptor links and what may be replaced.)
bool OpenForWriting(const std::string& path, File* file, std::string* why);

// Opens an existing file at `path` for writing, without creating,
// truncating or changing it, to learn whether this user may write it, then
// closes it again: `*exists` false (and true returned) when nothing is
// there, else its size in `*size`. A file that another program holds is
// tried again for a moment (Windows).
bool ProbeWritable(const std::string& path, bool* exists, std::uint64_t* size,
                   std::string* why);

// Reads up to `length` bytes at `offset`; `*got` is 0 only at the end of
// the file. The position is left as it was on POSIX and moves past the
// bytes read on Windows, so a caller mixes it with no positioned read.
bool ReadAt(File file, std::uint64_t offset, unsigned char* buffer,
            std::size_t length, std::size_t* got, std::string* why);

// Reads up to `length` bytes from the current position and advances it.
// `*got` is 0 only at the end of the file.
bool ReadSome(File file, unsigned char* buffer, std::size_t length,
              std::size_t* got, std::string* why);

// Writes all `length` bytes at `offset` (a sequential file: at its end). A
// write past the end extends the file; the bytes skipped between the old end
// and `offset` read as zeros.
bool WriteAt(File file, std::uint64_t offset, const unsigned char* data,
             std::size_t length, std::string* why);

// Closes the file; for a written file this reports a failure to store the
// data. A closed File is left alone.
bool Close(File* file, std::string* why);

// std::fread of up to `size` bytes, tried again when a signal interrupts it
// before any byte arrives. 0 at the end of the stream or, with its error
// indicator set, on a failure.
std::size_t ReadRetrying(std::FILE* file, void* buffer, std::size_t size);

#ifndef _WIN32
// open(2) and rename(2), tried again while a signal interrupts them (a
// handler installed with SA_RESTART never does; one without it would).
int OpenRetrying(const char* path, int flags, unsigned mode = 0);
int RenameRetrying(const char* from, const char* to);
#endif

}  // namespace common
