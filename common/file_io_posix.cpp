// POSIX side of the file layer's plain operations: descriptors, read() and
// pread(), the shared write loop (pwrite) for the positioned writes.
#define _FILE_OFFSET_BITS 64  // 64-bit off_t on 32-bit systems too

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_io.h"
#include "stream_path.h"

namespace common {

namespace {

// The text comes from errno, so this has to run before any other call that may change errno. The
// constant false lets a caller write `return Fail(why)` or `ok || Fail(why)`.
bool Fail(std::string* why) {
  *why = LastErrorText();
  return false;
}

int Descriptor(File file) { return static_cast<int>(file.handle); }

}  // namespace

std::string LastErrorText() { return std::strerror(errno); }

int OpenRetrying(const char* path, int flags, unsigned mode) {
  for (;;) {
    const int fd = open(path, flags, static_cast<mode_t>(mode));
    // EINTR means a signal arrived before the open finished, so the same call is made again. Any
    // other error goes back with errno still set for the caller to read.
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int RenameRetrying(const char* from, const char* to) {
  for (;;) {
    const int result = rename(from, to);
    if (result == 0 || errno != EINTR) return result;
  }
}

// Paths as a list writes them: backslashes become '/' here, where they meet
// the file system.
std::filesystem::path StreamPath(const std::string& path) { return path; }

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

bool MakeDirectory(const std::string& path, std::string* why) {
  const std::string native = NativePath(path);
  if (mkdir(native.c_str(), 0777) == 0) return true;
  // Kept aside because the stat() below may overwrite errno before the reason is written.
  const int error = errno;
  struct stat info;
  // A directory that is already there counts as made. stat() follows symbolic links, so a link to
  // a directory passes too.
  if (error == EEXIST && stat(native.c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    return true;
  }
  *why = error == EEXIST ? "a file of that name is in the way"
                         : std::strerror(error);
  return false;
}

// 'e': the programs a run starts do not inherit the file. A directory,
// which POSIX opens and fails to read, is refused at its opening, as every
// input that is one is.
std::FILE* OpenStream(const std::string& path, std::string* why) {
  std::FILE* file = nullptr;
  do {
    file = std::fopen(NativePath(path).c_str(), "rbe");
  } while (file == nullptr && errno == EINTR);
  struct stat info;
  if (file != nullptr && fstat(fileno(file), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    std::fclose(file);
    file = nullptr;
    // Set only after fclose(), which may change errno itself; the line that fills `why` below then
    // serves both kinds of failure.
    errno = EISDIR;
  }
  if (file == nullptr) *why = std::strerror(errno);
  return file;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  // A missing file is success, since the caller only needs it gone.
  if (unlink(NativePath(path).c_str()) == 0 || errno == ENOENT) return true;
  *why = std::strerror(errno);
  return false;
}

std::string StreamReadErrorText() { return std::strerror(errno); }

std::string ProgramFile(const std::string& programName) {
  return NativePath(programName);
}

bool OpenForReading(const std::string& path, File* file, std::uint64_t* size,
                    std::string* why) {
  // The path is opened as given, without the backslash mapping of NativePath that OpenStream
  // applies.
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(why);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    // The reason is taken before close(), which could replace errno. In the directory case below
    // the order is reversed, because errno is assigned by hand there.
    Fail(why);
    close(fd);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return Fail(why);
  }
#if defined(POSIX_FADV_SEQUENTIAL)
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint; failure is harmless
#endif
  file->handle = fd;
  file->sequential = false;
  *size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size)
                                : kSizeUnknown;
  return true;
}

bool OpenForWriting(const std::string& path, File* file, std::string* why) {
  // Without O_TRUNC an existing file keeps its length and every byte that is not written over.
  // O_NOCTTY stops a terminal opened by name from becoming the controlling terminal.
  const int fd =
      OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(why);
  file->handle = fd;
  // lseek() fails on a pipe, FIFO or socket, which marks the file as one that cannot take
  // positioned writes.
  file->sequential = lseek(fd, 0, SEEK_CUR) < 0;
  return true;
}

bool ProbeWritable(const std::string& path, bool* exists, std::uint64_t* size,
                   std::string* why) {
  // No O_CREAT, so probing a missing path leaves no empty file behind.
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  *exists = fd >= 0 || errno != ENOENT;
  // Nothing at the path is a successful answer: true with `*exists` false and `*size` left
  // untouched. Any other failed open returns false with the reason.
  if (fd < 0) return !*exists || Fail(why);
  struct stat info;
  // The `||` runs Fail only when fstat() fails, and does so before close() can disturb errno.
  const bool measured = fstat(fd, &info) == 0 || Fail(why);
  close(fd);
  *size = measured ? static_cast<std::uint64_t>(info.st_size) : 0;
  return measured;
}

bool ReadAt(File file, std::uint64_t offset, unsigned char* buffer,
            std::size_t length, std::size_t* got, std::string* why) {
  for (;;) {
    // pread() leaves the descriptor's own position alone. It may return fewer bytes than asked,
    // and 0 at the end of the file, so callers must go by `*got`.
    const ssize_t n =
        pread(Descriptor(file), buffer, length, static_cast<off_t>(offset));
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return Fail(why);
  }
}

bool ReadSome(File file, unsigned char* buffer, std::size_t length,
              std::size_t* got, std::string* why) {
  for (;;) {
    // Unlike ReadAt, this moves the descriptor's position on, so repeated calls walk through the
    // input, pipes included, until `*got` is 0.
    ssize_t n = read(Descriptor(file), buffer, length);
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return Fail(why);
  }
}

bool Close(File* file, std::string* why) {
  if (file->handle < 0) return true;
  int fd = Descriptor(*file);
  // Cleared before closing, so a second Close on the same File does nothing instead of closing a
  // descriptor number that may since have been reused.
  file->handle = -1;
  // EINTR is not retried: Linux has released the descriptor by then, and another close() could hit
  // a different file.
  if (close(fd) != 0 && errno != EINTR) return Fail(why);
  return true;
}

}  // namespace common
