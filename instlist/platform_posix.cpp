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
#include <cstring>
#include <vector>

#include "command_line.h"
#include "platform.h"

extern char** environ;

namespace platform {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes all of `size` bytes, retrying short writes.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

void InitConsole() {}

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

FILE* OpenForReading(const std::string& path, std::string* why) {
  FILE* file = std::fopen(NativePath(path).c_str(), "rb");
  if (file == nullptr) *why = ErrnoText(errno);
  return file;
}

FILE* OpenForWriting(const std::string& path, std::string* why) {
  FILE* file = std::fopen(NativePath(path).c_str(), "wb");
  if (file == nullptr) *why = ErrnoText(errno);
  return file;
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *why = ErrnoText(errno);
    return false;
  }
  struct stat sourceInfo, targetInfo;
  if (fstat(in, &sourceInfo) == 0 && stat(target.c_str(), &targetInfo) == 0 &&
      sourceInfo.st_dev == targetInfo.st_dev &&
      sourceInfo.st_ino == targetInfo.st_ino) {
    // Source and target are one file: truncating the target would destroy
    // the source, and the target already holds the bytes.
    close(in);
    return true;
  }
  int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    *why = ErrnoText(errno);
    close(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t got = read(in, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !WriteAll(out, buffer.data(), static_cast<size_t>(got))) {
      *why = ErrnoText(errno);
      ok = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0 && ok) {
    *why = ErrnoText(errno);
    ok = false;
  }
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

  pid_t pid;
  // posix_spawn, not posix_spawnp: the program is a path relative to the
  // current directory, never looked up in PATH, and no shell sees the line.
  int error = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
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
