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
// there (nor its folder; on Windows, also for a directory, which the
// making of the output refuses by name), else its size in `*size`. A file
// that another program holds is tried again for a moment (Windows).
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

// The reason of the file layer's last failed system call, for the end of a
// message: errno's text on POSIX, the last error's on Windows.
std::string LastErrorText();

// Closes the file; for a written file this reports a failure to store the
// data. A closed File is left alone.
bool Close(File* file, std::string* why);

// Paths as a list writes them, with backslashes: the operations instlist,
// instdeps and instreport make on the files a list names.

// The path as the file system sees it (backslashes mapped on POSIX; on
// Windows the path unchanged).
std::string NativePath(const std::string& path);

// Creates one directory level. Returns true when the directory was created or
// already exists; otherwise false with the reason in `why`.
bool MakeDirectory(const std::string& path, std::string* why);

// Opens a file for reading in binary mode, not inherited by started
// programs. Returns nullptr with the reason in `why` on failure.
std::FILE* OpenStream(const std::string& path, std::string* why);

// Copies `from` over `to` through the shared output file (output_file.h):
// a copy that fails leaves an existing target as it was. Copying a file onto
// itself succeeds and changes nothing.
bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why);

// Deletes a file. A file that is not there counts as deleted.
bool DeleteFileIfPresent(const std::string& path, std::string* why);

// Text of the last failed read of a C stream, for messages.
std::string StreamReadErrorText();

// The file the system starts for a program that a converter command line
// names (such as tool\sox), so a build system can watch it: on POSIX the
// name with every backslash as '/'; on Windows the name with ".exe" added
// when its last component has no extension, as instlist starts it.
std::string ProgramFile(const std::string& programName);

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
