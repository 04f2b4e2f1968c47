// Windows side of instlist's file layer. Paths are handed to the ANSI
// functions exactly as composed: no character-set conversion and no
// separator mapping.
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "file_access.h"
#include "files.h"
#include "path_parts.h"
#include "system_error.h"

namespace platform {

namespace {

void SetWhy(std::string* why, const std::string& text) {
  if (why != nullptr) *why = text;
}

FILE* Open(const std::string& path, const char* mode, std::string* why) {
  SetLastError(0);
  errno = 0;
  FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    const DWORD lastError = GetLastError();
    SetWhy(why, common::OpenErrorText(
                    lastError, common::RuntimeErrorText(lastError, errno)));
  }
  return file;
}

}  // namespace

std::string NativePath(const std::string& path) { return path; }

bool MakeDirectory(const std::string& path, std::string* why) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return true;
    }
    SetWhy(why, "a file of that name exists");
    return false;
  }
  SetWhy(why, common::WindowsErrorText(error));
  return false;
}

// 'N': the handle is not inherited by the converters that run while the
// instrument list is open. A directory is said to be one (the runtime says
// only "Permission denied"), a file that another program holds to be in use.
FILE* OpenForReading(const std::string& path, std::string* why) {
  FILE* file = Open(path, "rbN", why);
  if (file == nullptr) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      SetWhy(why, "is a directory");
    }
  }
  return file;
}

bool DeleteFileIfPresent(const std::string& path, std::string* why) {
  if (DeleteFileA(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return true;
  }
  SetWhy(why, common::WindowsErrorText(error));
  return false;
}

std::string ReadErrorText() { return common::RuntimeErrorText(GetLastError(), errno); }

std::string ProgramFile(const std::string& programName) {
  std::string program = programName;
  const std::size_t nameStart = program.find_last_of(common::kWindowsSeparators);
  const std::size_t dot = program.rfind('.');
  if (dot == std::string::npos ||
      (nameStart != std::string::npos && dot < nameStart)) {
    program += ".exe";
  }
  return program;
}

}  // namespace platform
