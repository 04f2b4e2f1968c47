// POSIX side of the output file: lstat and readlink to find what the path
// names, open with O_EXCL for the temporary file, rename into place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output_file.h"
#include "path_parts.h"
#include "temp_files.h"
#include "write_all.h"

namespace common {

namespace {

constexpr int kMaxLinks = 40;      // as the kernel allows in one path
constexpr int kMaxTempTries = 100;

bool Fail(OutputError* error, const char* what) {
  *error = {what, std::strerror(errno)};
  return false;
}

// A failure whose reason says more than the system's text.
bool Fail(OutputError* error, const char* what, const char* reason) {
  *error = {what, std::string(reason) + ": " + std::strerror(errno)};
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

bool FindTarget(const std::string& path, Target* target, OutputError* error) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    target->path = current;
    if (lstat(current.c_str(), &target->info) != 0) {
      if (errno != ENOENT) return Fail(error, "cannot create");
      return true;
    }
    target->exists = true;
    if (!S_ISLNK(target->info.st_mode)) return true;
    if (IsDescriptorLink(current)) {
      target->viaDescriptor = true;
      // The system follows it to what the descriptor really is.
      return stat(current.c_str(), &target->info) == 0 ||
             Fail(error, "cannot open");
    }
    target->exists = false;
    std::string next;
    if (!ReadLink(current, &next)) return Fail(error, "cannot create");
    current = next.empty() || next[0] == '/' ? next : DirectoryOf(current) + next;
  }
  errno = ELOOP;
  return Fail(error, "cannot create");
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
      return open(target.path.c_str(),
                  O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    }
  }
  return open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
bool FailReserve(OutputError* error, const char* what) {
  if (errno == ENOSPC) return Fail(error, what);
  return Fail(error, what, "its space cannot be reserved to write it in place");
}

// Copies the file open at `in` over the bytes of the file open at `out`,
// from their start, and cuts it to the new length. False with errno telling
// why.
bool CopyInto(int in, int out) {
  std::vector<char> buffer(1 << 16);
  off_t length = 0;
  for (;;) {
    const ssize_t got = pread(in, buffer.data(), buffer.size(), length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got),
                  static_cast<std::uint64_t>(length))) {
      return false;
    }
    length += got;
  }
  return ftruncate(out, length) == 0;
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
TempFile OpenTempFile(const Target& target, OutputError* error) {
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = target.exists ? (target.info.st_mode & 0777) : 0666;
  const std::size_t nameMax = NameLimit(target.path);
  TempFile temp;
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate =
        TempName(target.path, RandomTag(), kSeparators, nameMax, PATH_MAX - 1);
    if (candidate.empty()) {
      *error = {"cannot create",
                "the directory's path leaves no room for a temporary file "
                "beside the output"};
      return temp;
    }
    SignalsHeld held;
    temp.fd = open(candidate.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (temp.fd >= 0) {
      temp.mode = OutputMode::kTempFile;
      temp.path = candidate;
      temp.guard = GuardTempFile(candidate);
      if (target.exists) KeepOwnerAndMode(temp.fd, target.info);
      return temp;
    }
    if (errno == EEXIST) continue;
    if (!CannotCreateOrWrite(errno)) {
      Fail(error, "cannot create");
    } else if (!target.exists) {
      Fail(error, "cannot create", "its directory takes no new file");
    } else {
      temp.mode = OutputMode::kInPlace;
    }
    return temp;
  }
  Fail(error, "cannot create");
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
  OutputError ignored;
  return !path.empty() && FindTarget(path, &target, &ignored) &&
         IsDirect(target);
}

int OwnDescriptorAt(const std::string& path) {
  Target target;
  OutputError ignored;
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
bool OutputFile::Create(const std::string& path, OutputError* error) {
  Discard();
  target_.clear();
  if (path.empty()) {
    errno = ENOENT;
    return Fail(error, "cannot create");
  }
  Target target;
  if (!FindTarget(path, &target, error)) return false;
  target_ = target.path;
  if (target.exists && S_ISDIR(target.info.st_mode)) {
    errno = EISDIR;
    return Fail(error, "cannot create");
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
      if (fd < 0) return Fail(error, "cannot open");
      break;
    case OutputMode::kInPlace:
      fd = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) {
        return Fail(error, "cannot write",
                    "neither the file nor its directory takes it");
      }
      break;
  }
  handle_ = fd;
  mode_ = temp.mode;
  return true;
}

// An output written in place is held in memory until Commit.
bool OutputFile::Write(const char* data, std::size_t size, OutputError* error) {
  if (mode_ == OutputMode::kInPlace) {
    held_.append(data, size);
  } else if (!WriteAll(handle_, data, size)) {
    return Fail(error, "cannot write");
  }
  written_ += size;
  return true;
}

bool OutputFile::WriteAt(std::uint64_t offset, const char* data,
                         std::size_t size, OutputError* error) {
  if (mode_ == OutputMode::kDirect) {
    errno = ESPIPE;
    return Fail(error, "cannot write");
  }
  const std::uint64_t end = offset + size;
  if (mode_ == OutputMode::kInPlace) {
    if (end > held_.size()) held_.resize(static_cast<std::size_t>(end));
    held_.replace(static_cast<std::size_t>(offset), size, data, size);
  } else if (!WriteAll(handle_, data, size, offset)) {
    return Fail(error, "cannot write");
  }
  if (end > written_) written_ = end;
  return true;
}

bool OutputFile::WriteInPlace(OutputError* error) {
  const int fd = static_cast<int>(handle_);
  if (!ReserveSpace(fd, written_)) return FailReserve(error, "cannot write");
  return (WriteAll(fd, held_.data(), held_.size(), 0) &&
          ftruncate(fd, static_cast<off_t>(written_)) == 0) ||
         Fail(error, "cannot write");
}

bool OutputFile::FlushToDisk(OutputError* error) {
  const int fd = static_cast<int>(handle_);
  while (fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that keeps nothing to flush (EINVAL) or takes no writes
    // back (EROFS) has nothing to lose.
    if (errno == EINVAL || errno == EROFS) return true;
    return Fail(error, "cannot write");
  }
  return true;
}

bool OutputFile::CloseHandle(OutputError* error) {
  const int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  return close(fd) == 0 || errno == EINTR || Fail(error, "cannot write");
}

bool OutputFile::MoveIntoPlace(OutputError* error) {
  {
    SignalsHeld held;
    if (rename(tempPath_.c_str(), target_.c_str()) == 0) {
      UnguardTempFile(guard_);
      guard_ = -1;
      return true;
    }
  }
  // A sticky directory keeps another user's file from being replaced; the
  // file may still take the bytes itself, once their space is reserved.
  if (!CannotCreateOrWrite(errno)) return Fail(error, "cannot replace");
  const int refused = errno;
  const int out = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) {
    errno = refused;
    return Fail(error, "cannot replace",
                "neither the file nor its directory takes it");
  }
  const int in = open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  bool copied = false;
  if (in < 0) {
    Fail(error, "cannot replace");
  } else if (!ReserveSpace(out, written_)) {
    FailReserve(error, "cannot replace");
  } else if (!CopyInto(in, out)) {
    Fail(error, "cannot replace");
  } else {
    copied = true;
  }
  if (in >= 0) close(in);
  if (close(out) != 0 && errno != EINTR && copied) {
    copied = Fail(error, "cannot replace");
  }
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
    UnguardTempFile(guard_);
  }
  guard_ = -1;
  errno = savedErrno;
}

}  // namespace common
