// POSIX side of the output file: lstat and readlink to find what the path
// names, open with O_EXCL for the temporary file, rename into place.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "output_file.h"
#include "path_parts.h"
#include "process.h"

namespace common {

namespace {

constexpr int kMaxLinks = 40;      // as the kernel allows in one path
constexpr int kMaxTempTries = 100;

bool Fail(std::string* why, const char* what) {
  *why = std::string(what) + ": " + std::strerror(errno);
  return false;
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

// Follows `path` through symbolic links to the name finally written.
// `*exists` tells whether something is there; `*info` describes it.
bool FindTarget(const std::string& path, std::string* target, bool* exists,
                struct stat* info, std::string* why) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    if (lstat(current.c_str(), info) != 0) {
      if (errno != ENOENT) return Fail(why, "cannot create");
      *target = current;
      *exists = false;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *target = current;
      *exists = true;
      return true;
    }
    std::string next;
    if (!ReadLink(current, &next)) return Fail(why, "cannot create");
    current = next.empty() || next[0] == '/' ? next : DirectoryOf(current) + next;
  }
  errno = ELOOP;
  return Fail(why, "cannot create");
}

bool CreateTemp(const std::string& target, mode_t mode, OutputFile* out,
                std::string* why) {
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate = TempPathCandidate(target);
    const int fd = open(candidate.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
    if (fd >= 0) {
      out->tempPath = candidate;
      out->handle = fd;
      out->guard = GuardTempFile(candidate);
      return true;
    }
    if (errno != EEXIST) return Fail(why, "cannot create");
  }
  return Fail(why, "cannot create");
}

int Descriptor(const OutputFile& out) { return static_cast<int>(out.handle); }


}  // namespace

bool CreateOutput(const std::string& path, OutputFile* out, std::string* why) {
  *out = OutputFile();
  bool exists = false;
  struct stat info;
  if (!FindTarget(path, &out->target, &exists, &info, why)) return false;
  if (exists && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return Fail(why, "cannot create");
  }
  if (exists && !S_ISREG(info.st_mode)) {
    const int fd = open(out->target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(why, "cannot open");
    out->handle = fd;
    return true;
  }
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (info.st_mode & 0777) : 0666;
  if (!CreateTemp(out->target, mode, out, why)) return false;
  if (exists) fchmod(Descriptor(*out), mode);  // past the umask; a wish only
  return true;
}

bool WriteOutput(OutputFile* out, const char* data, std::size_t size,
                 std::string* why) {
  while (size > 0) {
    const ssize_t n = write(Descriptor(*out), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(why, "cannot write");
    }
    if (n == 0) {  // no progress and no reason given: a full device
      errno = ENOSPC;
      return Fail(why, "cannot write");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CloseOutputHandle(OutputFile* out, std::string* why) {
  const int fd = Descriptor(*out);
  out->handle = -1;
  return close(fd) == 0 || errno == EINTR || Fail(why, "cannot write");
}

bool MoveIntoPlace(const OutputFile& out, std::string* why) {
  if (rename(out.tempPath.c_str(), out.target.c_str()) != 0) {
    return Fail(why, "cannot replace");
  }
  UnguardTempFile(out.guard);
  return true;
}

void RemoveTempFile(const std::string& tempPath, int guard) {
  const int savedErrno = errno;
  unlink(tempPath.c_str());
  UnguardTempFile(guard);
  errno = savedErrno;
}

}  // namespace common
