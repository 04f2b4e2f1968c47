// POSIX side of the output file: lstat and readlink to find what the path
// names, open with O_EXCL for the temporary file, rename into place.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output_file.h"
#include "file_io.h"
#include "path_parts.h"
#include "scratch_file.h"
#include "temp_files.h"
#include "write_all.h"

namespace common {

namespace {

constexpr int kMaxLinks = 40;      // as the kernel allows in one path
constexpr int kMaxTempTries = 100;
constexpr std::size_t kCopyBytes = std::size_t{1} << 16;

bool Fail(Error* error, const char* what) {
  *error = Error("", what, std::strerror(errno));
  return false;
}

// A failure whose reason says more than the system's text.
bool Fail(Error* error, const char* what, const char* reason) {
  *error = Error("", what, std::string(reason) + ": " + std::strerror(errno));
  return false;
}

std::string NameOf(const std::string& path) {
  return path.substr(DirectoryOf(path).size());
}

bool ReadLink(const std::string& path, std::string* target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target->assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// True when the link at `path` stands for an open descriptor rather than a
// name (/proc/self/fd/N, /proc/PID/fd/N, where /dev/stdout and /dev/fd/N
// lead): its text ("pipe:[…]", or a name the file may no longer have) is not
// a path to follow.
bool IsDescriptorLink(const std::string& path) {
#ifdef __linux__
  constexpr long kProcFileSystem = 0x9fa0;
  const std::string directory = DirectoryOf(path);
  struct statfs system;
  return statfs(directory.empty() ? "." : directory.c_str(), &system) == 0 &&
         static_cast<long>(system.f_type) == kProcFileSystem;
#else
  (void)path;
  return false;
#endif
}

// What `path` leads to through ordinary symbolic links.
struct Target {
  std::string path;          // the name finally reached
  bool exists = false;
  bool viaDescriptor = false;  // reached through a descriptor link
  struct stat info {};       // what is there (a descriptor link: what it stands for)
};

bool FindTarget(const std::string& path, Target* target, Error* error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    target->path = current;
    if (lstat(current.c_str(), &target->info) != 0) {
      if (errno != ENOENT) return Fail(error, kCannotCreate);
      return true;
    }
    target->exists = true;
    if (!S_ISLNK(target->info.st_mode)) return true;
    if (IsDescriptorLink(current)) {
      target->viaDescriptor = true;
      // The system follows it to what the descriptor really is.
      return stat(current.c_str(), &target->info) == 0 ||
             Fail(error, kCannotOpen);
    }
    target->exists = false;
    std::string next;
    if (!ReadLink(current, &next)) return Fail(error, kCannotCreate);
    current = next.empty() || next[0] == '/' ? next : DirectoryOf(current) + next;
  }
  errno = ELOOP;
  return Fail(error, kCannotCreate);
}

// This process's own descriptor that a descriptor link at `path` names, when
// it is open for writing and is what `info` describes; -1 otherwise.
int OwnDescriptor(const std::string& path, const struct stat& info) {
  const std::string name = NameOf(path);
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int fd = std::stoi(name);
  const int flags = fcntl(fd, F_GETFL);
  struct stat own;
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || fstat(fd, &own) != 0 ||
      own.st_dev != info.st_dev || own.st_ino != info.st_ino) {
    return -1;
  }
  return fd;
}

// Opens what already exists at `target` and is written directly.
int OpenDirectly(const Target& target) {
  if (target.viaDescriptor) {
    // Sharing the descriptor shares its position and append mode, so the
    // output lands where the next write of whoever opened it would.
    const int own = OwnDescriptor(target.path, target.info);
    if (own >= 0) return fcntl(own, F_DUPFD_CLOEXEC, 3);
    if (S_ISREG(target.info.st_mode)) {
      return OpenRetrying(target.path.c_str(),
                          O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    }
  }
  return OpenRetrying(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// A new file that replaces one described by `info` keeps its owner and
// group where the system allows it (the owner only for root, the group where
// the user is a member), then its permissions; wishes only.
void KeepOwnerAndMode(int fd, const struct stat& info) {
  if (fchown(fd, info.st_uid, info.st_gid) != 0) {
    if (fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      // Neither: the new file keeps the user's own.
    }
  }
  fchmod(fd, info.st_mode & 0777);  // past the umask
}

bool CannotCreateOrWrite(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Makes sure that `size` bytes can be written over the file open at `fd`
// without the device running out of space part-way: its blocks are reserved
// up to `size`, its length left as it is. Where the file system reserves
// nothing, only a file whose own blocks already hold `size` bytes passes.
// False with errno telling why (ENOSPC: the space is not there).
bool ReserveSpace(int fd, std::uint64_t size) {
  if (size == 0) return true;
#ifdef __linux__
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
    return true;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
#endif
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  if (static_cast<std::uint64_t>(info.st_blocks) * 512 >= size) return true;
  errno = EOPNOTSUPP;
  return false;
}

// A reservation that failed: the device's own words when it is full.
bool FailReserve(Error* error, const char* what) {
  if (errno == ENOSPC) return Fail(error, what);
  return Fail(error, what, "its space cannot be reserved to write it in place");
}

// True when a file of `size` bytes stays within this process's file-size
// limit (ulimit -f); a write past it would fail part-way. False with errno
// EFBIG otherwise.
bool WithinSizeLimit(std::uint64_t size) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      size <= static_cast<std::uint64_t>(limit.rlim_cur)) {
    return true;
  }
  errno = EFBIG;
  return false;
}

// Copies the first `length` bytes of the file open at `in` over those of
// the file open at `out`, from their start. `*reached` is how far `out` may
// have changed (the end of the piece being written when a write failed).
// False with errno telling why; a source that ends early is EIO.
bool CopyInto(int in, int out, std::uint64_t length, std::uint64_t* reached) {
  std::vector<char> buffer(kCopyBytes);
  std::uint64_t done = 0;
  while (done < length) {
    const std::size_t asked = static_cast<std::size_t>(
        std::min<std::uint64_t>(buffer.size(), length - done));
    const ssize_t got =
        pread(in, buffer.data(), asked, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    *reached = done + size;
    if (!WriteAll(out, buffer.data(), size, done)) return false;
    done += size;
  }
  return true;
}

// Flushes a file's data to its device: false with errno when the system
// reports it lost. A file system that keeps nothing to flush (EINVAL) or
// takes no writes back (EROFS) has nothing to lose.
bool SyncData(int fd) {
  while (fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS;
  }
  return true;
}

// The earlier bytes of a file written in place, kept in a file of their own
// in the scratch directory until the new ones are safely there. The file has
// a name (guarded like a temporary file) so that, should putting the bytes
// back fail, the user can still find them.
struct EarlierBytes {
  int fd = -1;
  std::string path;
  int guard = -1;
};

// Removes the kept bytes' file; `keep` leaves it (and unguards it) instead.
void DropEarlierBytes(EarlierBytes* earlier, bool keep) {
  if (earlier->fd < 0) return;
  SignalsHeld held;
  close(earlier->fd);
  if (!keep) unlink(earlier->path.c_str());
  ReleaseGuard(earlier->guard);
  earlier->fd = -1;
}

// Copies the first `length` bytes of `target` into a new file in the scratch
// directory. False with `error` telling why they cannot be kept.
bool KeepEarlierBytes(const std::string& target, std::uint64_t length,
                      EarlierBytes* earlier, const char* what,
                      Error* error) {
  const std::string directory = ScratchDirectory();
  const std::string reason = "its earlier bytes cannot be kept in " +
                             directory + " while it is written in place";
  const int in = OpenRetrying(target.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (in < 0) return Fail(error, what, reason.c_str());
  const long nameMax = pathconf(directory.c_str(), _PC_NAME_MAX);
  for (int attempt = 0; earlier->fd < 0 && attempt < kMaxTempTries; ++attempt) {
    const std::string candidate =
        TempName(directory + "/" + NameOf(target), RandomTag(), kSeparators,
                 nameMax > 0 ? static_cast<std::size_t>(nameMax) : NAME_MAX,
                 PATH_MAX - 1);
    if (candidate.empty()) {
      errno = ENAMETOOLONG;
      break;
    }
    SignalsHeld held;
    earlier->fd = OpenRetrying(
        candidate.c_str(),
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (earlier->fd >= 0) {
      earlier->path = candidate;
      earlier->guard = GuardTempFile(candidate);
    } else if (errno != EEXIST) {
      break;
    }
  }
  std::uint64_t reached = 0;
  const bool kept = earlier->fd >= 0 && CopyInto(in, earlier->fd, length, &reached);
  const int failure = errno;
  close(in);
  if (kept) return true;
  DropEarlierBytes(earlier, false);
  errno = failure;
  return Fail(error, what, reason.c_str());
}

// Puts the earlier bytes back over the first `reached` bytes of the file
// open at `out` (beyond them nothing changed) and gives it back its length.
bool PutBack(const EarlierBytes& earlier, int out, std::uint64_t length,
             std::uint64_t reached) {
  std::uint64_t ignored = 0;
  return CopyInto(earlier.fd, out, std::min(length, reached), &ignored) &&
         ftruncate(out, static_cast<off_t>(length)) == 0 && SyncData(out);
}

// Writes the first `length` bytes of the file open at `source` over the file
// at `target`, in place (see output_file.h): nothing changes until the new
// bytes can take their length and their space, and a write that fails
// part-way puts the earlier bytes back. False with `error` (what failed:
// `what`) otherwise.
bool OverwriteInPlace(int source, const std::string& target,
                      std::uint64_t length, const char* what,
                      Error* error) {
  const int out = OpenRetrying(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) {
    return Fail(error, what, "neither the file nor its directory takes it");
  }
  struct stat info;
  EarlierBytes earlier;
  bool written = false;
  if (fstat(out, &info) != 0) {
    Fail(error, what);
  } else if (!WithinSizeLimit(length)) {
    Fail(error, what);
  } else if (KeepEarlierBytes(target, static_cast<std::uint64_t>(info.st_size),
                              &earlier, what, error)) {
    // An ending signal waits: the file is never left half-written for the
    // signal's sake.
    SignalsHeld held;
    const std::uint64_t earlierLength = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t reached = 0;
    if (length > earlierLength &&
        ftruncate(out, static_cast<off_t>(length)) != 0) {
      Fail(error, what);  // the length it cannot take: nothing changed
    } else if (!ReserveSpace(out, length)) {
      FailReserve(error, what);
      if (ftruncate(out, static_cast<off_t>(earlierLength)) != 0) {
        // Only zeros past its end were added; they stay.
      }
    } else {
      // `reached`: how far the file may now differ from its earlier bytes.
      bool copied = CopyInto(source, out, length, &reached);
      if (copied && length < earlierLength) {
        reached = earlierLength;  // its end is cut off
        copied = ftruncate(out, static_cast<off_t>(length)) == 0;
      }
      written = copied && SyncData(out);
      if (!written) {
        Fail(error, what);
        if (!PutBack(earlier, out, earlierLength, reached)) {
          error->reason += "; its earlier bytes are kept in " + earlier.path;
          DropEarlierBytes(&earlier, true);
        }
      }
    }
  }
  DropEarlierBytes(&earlier, false);
  if (close(out) != 0 && errno != EINTR && written) {
    written = Fail(error, what);
  }
  return written;
}

std::size_t NameLimit(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  const long limit = pathconf(directory.empty() ? "." : directory.c_str(),
                              _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// What trying a temporary file beside a target led to: the mode, and for
// kTempFile the open file.
struct TempFile {
  OutputMode mode = OutputMode::kClosed;
  int fd = -1;
  std::string path;
  int guard = -1;  // its slot in GuardTempFile
};

// Opens a new temporary file beside `target` and guards it: kTempFile with
// the file open; kInPlace when no new file can be made there but the
// existing target may take the bytes itself; kClosed with `error` set when
// neither.
TempFile OpenTempFile(const Target& target, Error* error) {
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = target.exists ? (target.info.st_mode & 0777) : 0666;
  const std::size_t nameMax = NameLimit(target.path);
  TempFile temp;
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate =
        TempName(target.path, RandomTag(), kSeparators, nameMax, PATH_MAX - 1);
    if (candidate.empty()) {
      *error = Error("", kCannotCreate,
                "the directory's path leaves no room for a temporary file "
                "beside the output");
      return temp;
    }
    SignalsHeld held;
    temp.fd = OpenRetrying(candidate.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           mode);
    if (temp.fd >= 0) {
      temp.mode = OutputMode::kTempFile;
      temp.path = candidate;
      temp.guard = GuardTempFile(candidate);
      if (target.exists) KeepOwnerAndMode(temp.fd, target.info);
      return temp;
    }
    if (errno == EEXIST) continue;
    if (!CannotCreateOrWrite(errno)) {
      Fail(error, kCannotCreate);
    } else if (!target.exists) {
      Fail(error, kCannotCreate, "its directory takes no new file");
    } else {
      temp.mode = OutputMode::kInPlace;
    }
    return temp;
  }
  Fail(error, kCannotCreate);
  return temp;
}

// Something other than a plain regular file, or a file reached through a
// descriptor link, is written directly.
bool IsDirect(const Target& target) {
  return target.exists &&
         (target.viaDescriptor || !S_ISREG(target.info.st_mode));
}

}  // namespace

bool WrittenDirectly(const std::string& path) {
  Target target;
  Error ignored;
  return !path.empty() && FindTarget(path, &target, &ignored) &&
         IsDirect(target);
}

int OwnDescriptorAt(const std::string& path) {
  Target target;
  Error ignored;
  if (path.empty() || !FindTarget(path, &target, &ignored) ||
      !target.viaDescriptor) {
    return -1;
  }
  return OwnDescriptor(target.path, target.info);
}

// What is at the name decides the mode: a directory is refused; anything
// that is not a plain regular file, or is reached through a descriptor link,
// is written directly; a regular file or a free name through a temporary
// file, or in place when no new file can be made beside it.
bool OutputFile::Create(const std::string& path, Error* error) {
  Discard();
  target_.clear();
  if (path.empty()) {
    errno = ENOENT;
    return Fail(error, kCannotCreate);
  }
  Target target;
  if (!FindTarget(path, &target, error)) return false;
  target_ = target.path;
  if (target.exists && S_ISDIR(target.info.st_mode)) {
    errno = EISDIR;
    return Fail(error, kCannotCreate);
  }
  TempFile temp;
  if (IsDirect(target)) {
    temp.mode = OutputMode::kDirect;
  } else {
    temp = OpenTempFile(target, error);
  }
  int fd = -1;
  switch (temp.mode) {
    case OutputMode::kClosed:
      return false;
    case OutputMode::kTempFile:
      fd = temp.fd;
      tempPath_ = temp.path;
      guard_ = temp.guard;
      break;
    case OutputMode::kDirect:
      fd = OpenDirectly(target);
      if (fd < 0) return Fail(error, kCannotOpen);
      // A descriptor of this process keeps its position for whoever writes
      // next; one opened to append ignores any other.
      sequential_ = (target.viaDescriptor &&
                     OwnDescriptor(target.path, target.info) >= 0) ||
                    (fcntl(fd, F_GETFL) & O_APPEND) != 0 ||
                    lseek(fd, 0, SEEK_CUR) < 0;
      break;
    case OutputMode::kInPlace: {
      // The file must take the bytes; they wait in a scratch file meanwhile.
      const int check =
          OpenRetrying(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (check < 0) {
        return Fail(error, kCannotWrite,
                    "neither the file nor its directory takes it");
      }
      close(check);
      std::string why;
      fd = OpenScratchDescriptor(&why);
      if (fd < 0) {
        *error = Error("", kCannotWrite,
                  "its directory takes no new file, and " + why);
        return false;
      }
      break;
    }
  }
  handle_ = fd;
  mode_ = temp.mode;
  return true;
}

namespace {

// A write to the scratch file of an output written in place says so: the
// device that failed is the scratch directory's, not the output's.
bool FailWrite(OutputMode mode, Error* error) {
  if (mode != OutputMode::kInPlace) return Fail(error, kCannotWrite);
  const std::string reason = "its new bytes cannot be held in " +
                             ScratchDirectory() + " to write it in place";
  return Fail(error, kCannotWrite, reason.c_str());
}

}  // namespace

bool OutputFile::Write(const char* data, std::size_t size, Error* error) {
  if (!WriteAll(handle_, data, size)) return FailWrite(mode_, error);
  written_ += size;
  return true;
}

bool OutputFile::WriteAt(std::uint64_t offset, const char* data,
                         std::size_t size, Error* error) {
  if (sequential_) {
    errno = ESPIPE;
    return Fail(error, kCannotWrite);
  }
  if (!WriteAll(handle_, data, size, offset)) return FailWrite(mode_, error);
  const std::uint64_t end = offset + size;
  if (end > written_) written_ = end;
  return true;
}

bool OutputFile::WriteInPlace(Error* error) {
  return OverwriteInPlace(static_cast<int>(handle_), target_, written_,
                          kCannotWrite, error);
}

bool OutputFile::FlushToDisk(Error* error) {
  const int fd = static_cast<int>(handle_);
  while (fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that keeps nothing to flush (EINVAL) or takes no writes
    // back (EROFS) has nothing to lose.
    if (errno == EINVAL || errno == EROFS) return true;
    return Fail(error, kCannotWrite);
  }
  return true;
}

bool OutputFile::CloseHandle(Error* error) {
  const int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  return close(fd) == 0 || errno == EINTR || Fail(error, kCannotWrite);
}

bool OutputFile::MoveIntoPlace(Error* error) {
  {
    SignalsHeld held;
    if (RenameRetrying(tempPath_.c_str(), target_.c_str()) == 0) {
      ReleaseGuard(guard_);
      guard_ = -1;
      return true;
    }
  }
  // A sticky directory keeps another user's file from being replaced; the
  // file may still take the bytes itself, written over in place.
  if (!CannotCreateOrWrite(errno)) return Fail(error, kCannotReplace);
  const int in = OpenRetrying(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(error, kCannotReplace);
  const bool copied =
      OverwriteInPlace(in, target_, written_, kCannotReplace, error);
  close(in);
  if (!copied) return false;
  RemoveTempFile();
  tempPath_.clear();
  return true;
}

void OutputFile::RemoveTempFile() {
  const int savedErrno = errno;
  {
    SignalsHeld held;
    unlink(tempPath_.c_str());
    ReleaseGuard(guard_);
  }
  guard_ = -1;
  errno = savedErrno;
}

}  // namespace common
