// POSIX side of the platform layer. Paths arrive with backslashes; they
// become '/' here, where they meet the file system or a started program.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "path_parts.h"
#include "platform.h"
#include "process.h"

extern char** environ;

namespace platform {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Copies everything from `in` to `out`.
bool CopyBytes(int in, FILE* out, std::string* why) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t got = read(in, buffer.data(), buffer.size());
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 ||
        std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out) !=
            static_cast<size_t>(got)) {
      *why = ErrnoText(errno);
      return false;
    }
  }
}

// Where the bytes meant for `path` belong: `path` itself, or the file that a
// symbolic link at `path` (through any further links) leads to, whether or
// not that file exists yet.
bool FollowLinks(const std::string& path, std::string* target,
                 std::string* why) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = current;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer);
    if (length < 0 || static_cast<size_t>(length) == sizeof buffer) {
      *why = ErrnoText(length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string link(buffer, static_cast<size_t>(length));
    current = !link.empty() && link[0] == '/' ? link : common::DirectoryOf(current) + link;
  }
  *why = ErrnoText(ELOOP);
  return false;
}

// Creates a new, uniquely named file in the directory of `target`,
// exclusively (never through a link, never an existing file). `mode` is the
// permission of the file it is to replace, or -1 for a new file (the creation
// mask applies). Returns the descriptor, or -1 with the reason in `why`.
int CreateNewFileBeside(const std::string& target, int mode,
                        std::string* temp, std::string* why) {
  static unsigned serial = 0;
  int out = -1;
  for (int attempt = 0; out < 0; ++attempt) {
    *temp = common::DirectoryOf(target) + ".instlist-" + std::to_string(getpid()) +
            "-" + std::to_string(serial++) + ".tmp";
    out = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 && (errno != EEXIST || attempt == 100)) {
      *why = ErrnoText(errno);
      return -1;
    }
  }
  if (mode >= 0 && fchmod(out, static_cast<mode_t>(mode)) != 0) {
    *why = ErrnoText(errno);
    close(out);
    unlink(temp->c_str());
    return -1;
  }
  return out;
}

// Removes the new file of `out`, if any, and forgets it.
void RemoveTemp(OutputFile* out) {
  if (!out->tempPath.empty()) unlink(out->tempPath.c_str());
  common::UnguardTempFile(out->guard);
  out->guard = -1;
}

}  // namespace

// WriteConsoleLine and FlushConsole: console.cpp, the same on every platform.

void WaitForKeyOrTimeout(int ms) {
  termios saved;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    // Unbuffered input without echo, so one key press ends the wait.
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, ms);
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return;
  }
  timespec rest{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

bool MakeDirectory(const std::string& path, std::string* why) {
  const std::string native = NativePath(path);
  if (mkdir(native.c_str(), 0777) == 0) return true;
  const int error = errno;
  struct stat info;
  if (error == EEXIST && stat(native.c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    return true;
  }
  *why = error == EEXIST ? "a file of that name is in the way"
                         : ErrnoText(error);
  return false;
}

// 'e': the started converters do not inherit the instrument list.
FILE* OpenForReading(const std::string& path, std::string* why) {
  FILE* file = std::fopen(NativePath(path).c_str(), "rbe");
  if (file == nullptr) *why = ErrnoText(errno);
  return file;
}

bool CreateOutput(const std::string& path, OutputFile* out,
                  std::string* why) {
  *out = OutputFile();
  if (!FollowLinks(NativePath(path), &out->target, why)) return false;
  struct stat info;
  const bool exists = stat(out->target.c_str(), &info) == 0;
  int fd;
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or a FIFO: written directly, never replaced.
    fd = open(out->target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) *why = ErrnoText(errno);
  } else {
    fd = CreateNewFileBeside(out->target,
                             exists ? static_cast<int>(info.st_mode & 0777) : -1,
                             &out->tempPath, why);
  }
  if (fd < 0) return false;
  if (!out->tempPath.empty()) out->guard = common::GuardTempFile(out->tempPath);
  out->file = fdopen(fd, "wb");
  if (out->file == nullptr) {
    *why = ErrnoText(errno);
    close(fd);
    RemoveTemp(out);
    return false;
  }
  return true;
}

bool CommitOutput(OutputFile* out, std::string* why) {
  const bool closed = std::fclose(out->file) == 0;
  out->file = nullptr;
  if (!closed) {
    *why = ErrnoText(errno);
  } else if (out->tempPath.empty() ||
             rename(out->tempPath.c_str(), out->target.c_str()) == 0) {
    common::UnguardTempFile(out->guard);
    return true;
  } else {
    *why = ErrnoText(errno);
  }
  RemoveTemp(out);
  return false;
}

void DiscardOutput(OutputFile* out) {
  if (out->file == nullptr) return;
  std::fclose(out->file);
  out->file = nullptr;
  RemoveTemp(out);
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  const std::string source = NativePath(from);
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *why = ErrnoText(errno);
    return false;
  }
  struct stat sourceInfo, targetInfo;
  bool ok;
  if (fstat(in, &sourceInfo) == 0 &&
      stat(NativePath(to).c_str(), &targetInfo) == 0 &&
      sourceInfo.st_dev == targetInfo.st_dev &&
      sourceInfo.st_ino == targetInfo.st_ino) {
    // Source and target are one file: it already holds the bytes.
    ok = true;
  } else {
    OutputFile out;
    ok = CreateOutput(to, &out, why);
    if (ok && !CopyBytes(in, out.file, why)) {
      DiscardOutput(&out);
      ok = false;
    }
    ok = ok && CommitOutput(&out, why);
  }
  close(in);
  return ok;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  if (unlink(NativePath(path).c_str()) == 0 || errno == ENOENT) return true;
  *why = ErrnoText(errno);
  return false;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(NativePath(path).c_str(), &info) == 0;
}

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (stat(NativePath(path).c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.file = static_cast<uint64_t>(info.st_ino);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                   info.st_mtim.tv_nsec;
  stamp.size = static_cast<uint64_t>(info.st_size);
  return stamp;
}

command_line::LeadBytes CodePageLeadBytes() { return {}; }

RunResult RunProgram(const std::string& commandLine) {
  RunResult result;
  std::vector<std::string> args = command_line::Split(commandLine);
  if (args.empty() || args[0].empty()) {
    result.why = "empty command line";
    return result;
  }
  for (std::string& arg : args) arg = NativePath(arg);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The program starts with the signal settings instlist was started with,
  // except SIGPIPE and SIGCHLD at their defaults whatever they were, and
  // nothing blocked. SIGXFSZ, which instlist ignores for itself, is handed
  // on as it found it; the signals instlist catches are at their defaults
  // in any started program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGCHLD);
  if (!common::IgnoredAtStart(SIGXFSZ)) sigaddset(&signals, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid;
  // posix_spawn, not posix_spawnp: the program is a path relative to the
  // current directory, never looked up in PATH, and no shell sees the line.
  int error =
      posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.why = ErrnoText(error);
    return result;
  }
  result.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.why = ErrnoText(errno);
      return result;
    }
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.why = std::string("ended by signal ") +
                 std::to_string(WTERMSIG(status)) + " (" +
                 strsignal(WTERMSIG(status)) + ")";
  }
  return result;
}

std::string LastErrorText() { return ErrnoText(errno); }

}  // namespace platform
