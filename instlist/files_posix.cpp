// POSIX side of instlist's file layer. Paths arrive with backslashes; they
// become '/' here, where they meet the file system.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "files.h"

namespace platform {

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
                         : std::strerror(error);
  return false;
}

// 'e': the started converters do not inherit the instrument list.
FILE* OpenForReading(const std::string& path, std::string* why) {
  FILE* file = nullptr;
  do {
    file = std::fopen(NativePath(path).c_str(), "rbe");
  } while (file == nullptr && errno == EINTR);
  if (file == nullptr) *why = std::strerror(errno);
  return file;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  if (unlink(NativePath(path).c_str()) == 0 || errno == ENOENT) return true;
  *why = std::strerror(errno);
  return false;
}

std::string ReadErrorText() { return std::strerror(errno); }

std::string ProgramFile(const std::string& programName) {
  return NativePath(programName);
}

}  // namespace platform
