// Windows side of the output file: CreateFile with CREATE_NEW for the
// temporary file, MoveFileEx to replace the target. Paths are the command
// line's bytes in the ANSI code page, used unchanged; one that is too long
// for the ANSI functions goes in its extended form (file_access.h), so the
// temporary name beside a final path that fits never fails for its length.
//
// Only a disk file is an output here: a device (NUL, CON, a port) or a
// directory at the output's name is refused. A target held open by another
// program (a virus scanner or an indexer looking at a new file) is retried
// for about a second before the failure says the file is in use.
#include <windows.h>

#include "file_access.h"
#include "output_file.h"
#include "process.h"
#include "system_error.h"

namespace common {

namespace {

constexpr int kMaxTempTries = 100;

bool Fail(std::string* why, const char* what, DWORD code) {
  *why = std::string(what) + ": " + WindowsErrorText(code);
  return false;
}

bool Fail(std::string* why, const char* what) {
  return Fail(why, what, GetLastError());
}

// A component of a path holds at most 255 characters; the whole path is
// not limited here (the system says so when it is too long).
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kPathMax = 32767;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What an existing `path` is: kind of file and, for a link, the name it
// finally points at. Opening with no access right reads nothing and changes
// nothing.
enum class Existing { kNone, kFile, kDirectory, kDevice };

Existing Inspect(const std::string& path, std::string* target) {
  *target = path;
  HANDLE h = CreateFileAnyLength(path.c_str(), 0, kShareAll, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return Existing::kNone;
  const DWORD type = GetFileType(h);
  const DWORD attributes = FileAttributesAnyLength(path.c_str());
  if (type == FILE_TYPE_DISK && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return Existing::kDirectory;
  }
  if (type == FILE_TYPE_DISK && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    char final[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(h, final, sizeof final,
                                              FILE_NAME_NORMALIZED);
    if (n > 0 && n < sizeof final) target->assign(final, n);
  }
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? Existing::kFile : Existing::kDevice;
}

}  // namespace

// No descriptor links here.
int OwnDescriptorAt(const std::string&) { return -1; }

bool OutputFile::Create(const std::string& path, std::string* why) {
  Discard();
  switch (Inspect(path, &target_)) {
    case Existing::kDevice:
      *why = "cannot create: is a device, not a disk file";
      return false;
    case Existing::kDirectory:
      *why = "cannot create: is a directory";
      return false;
    case Existing::kNone:
    case Existing::kFile:
      break;
  }
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate =
        TempName(target_, RandomTag(), "\\/:", kNameMax, kPathMax);
    if (candidate.empty()) {
      *why = "cannot create: the directory's path leaves no room for a "
             "temporary file beside the output";
      return false;
    }
    HANDLE h = CreateFileAnyLength(candidate.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (h != INVALID_HANDLE_VALUE) {
      tempPath_ = candidate;
      handle_ = reinterpret_cast<std::intptr_t>(h);
      guard_ = GuardTempFile(candidate);
      return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      return Fail(why, "cannot create", code);
    }
  }
  return Fail(why, "cannot create", ERROR_FILE_EXISTS);
}

bool OutputFile::Write(const char* data, std::size_t size, std::string* why) {
  while (size > 0) {
    const DWORD asked =
        size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle_), data, asked, &n,
                   nullptr)) {
      return Fail(why, "cannot write");
    }
    if (n == 0) return Fail(why, "cannot write", ERROR_DISK_FULL);
    written_ += n;
    data += n;
    size -= n;
  }
  return true;
}

bool OutputFile::CloseHandle(std::string* why) {
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  handle_ = kNoHandle;
  return ::CloseHandle(h) != 0 || Fail(why, "cannot write");
}

bool OutputFile::MoveIntoPlace(std::string* why) {
  const bool moved = RetryWhileInUse(
      target_.c_str(),
      [&] {
        return MoveFileAnyLength(tempPath_.c_str(), target_.c_str(),
                                 MOVEFILE_REPLACE_EXISTING) != 0;
      },
      why);
  if (!moved) {
    *why = "cannot replace: " + *why;
    return false;
  }
  UnguardTempFile(guard_);
  guard_ = -1;
  return true;
}

// Nothing is written in place here.
bool OutputFile::CutToLength(std::string*) { return true; }

void OutputFile::RemoveTempFile() {
  const DWORD savedError = GetLastError();
  DeleteFileAnyLength(tempPath_.c_str());
  UnguardTempFile(guard_);
  guard_ = -1;
  SetLastError(savedError);
}

}  // namespace common
