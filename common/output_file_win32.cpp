// Windows side of the output file: CreateFile with CREATE_NEW for the
// temporary file, MoveFileEx to replace the target. Paths are bytes in the
// name code page (name_code_page.h), handed to the wide functions; one that
// is too long for the plain form goes in its extended form (file_access.h),
// so the temporary name beside a final path that fits never fails for its
// length.
//
// Only a disk file is an output here: a device (NUL, CON, a port) or a
// directory at the output's name is refused. A target held open by another
// program (a virus scanner or an indexer looking at a new file) is retried
// for about a second before the failure says the file is in use.
#include <windows.h>

#include <functional>

#include "file_access.h"
#include "name_code_page.h"
#include "output_file.h"
#include "path_parts.h"
#include "read_only_target.h"
#include "system_error.h"
#include "temp_files.h"
#include "write_all.h"

namespace common {

namespace {

constexpr int kMaxTempTries = 100;

bool Fail(Error* error, const char* what, DWORD code) {
  *error = Error("", what, WindowsErrorText(code));
  return false;
}

bool Fail(Error* error, const char* what) {
  return Fail(error, what, GetLastError());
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
    // A final path that the name code page cannot hold is not followed:
    // the link itself is replaced, rather than a file of another name.
    bool lossy = false;
    const std::wstring final = FinalPathOf(h);
    const std::string narrow = NarrowName(final, &lossy);
    if (!final.empty() && !lossy) *target = narrow;
  }
  CloseHandle(h);
  return type == FILE_TYPE_DISK ? Existing::kFile : Existing::kDevice;
}

}  // namespace

bool WrittenDirectly(const std::string& path) {
  std::string target;
  return Inspect(path, &target) == Existing::kDevice;
}

// No descriptor links here.
int OwnDescriptorAt(const std::string&) { return -1; }

// Only a disk file is an output, always written through a temporary file.
bool OutputFile::Create(const std::string& path, Error* error) {
  Discard();
  switch (Inspect(path, &target_)) {
    case Existing::kDevice:
      *error = Error("", "cannot create", "is a device, not a disk file");
      return false;
    case Existing::kDirectory:
      *error = Error("", "cannot create", kIsDirectory);
      return false;
    case Existing::kNone:
    case Existing::kFile:
      break;
  }
  for (int attempt = 0; attempt < kMaxTempTries; ++attempt) {
    const std::string candidate =
        TempName(target_, RandomTag(), kSeparators, kNameMax, kPathMax);
    if (candidate.empty()) {
      *error = Error("", "cannot create",
                "the directory's path leaves no room for a temporary file "
                "beside the output");
      return false;
    }
    HANDLE h = CreateFileAnyLength(candidate.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (h != INVALID_HANDLE_VALUE) {
      mode_ = OutputMode::kTempFile;
      tempPath_ = candidate;
      handle_ = reinterpret_cast<std::intptr_t>(h);
      guard_ = GuardTempFile(candidate);
      return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      return Fail(error, "cannot create", code);
    }
  }
  return Fail(error, "cannot create", ERROR_FILE_EXISTS);
}

bool OutputFile::Write(const char* data, std::size_t size, Error* error) {
  if (!WriteAll(handle_, data, size)) return Fail(error, "cannot write");
  written_ += size;
  return true;
}

bool OutputFile::WriteAt(std::uint64_t offset, const char* data,
                         std::size_t size, Error* error) {
  if (!WriteAll(handle_, data, size, offset)) return Fail(error, "cannot write");
  if (offset + size > written_) written_ = offset + size;
  return true;
}

bool OutputFile::FlushToDisk(Error* error) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != 0 ||
         Fail(error, "cannot write");
}

bool OutputFile::CloseHandle(Error* error) {
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  handle_ = kNoHandle;
  return ::CloseHandle(h) != 0 || Fail(error, "cannot write");
}

// A target with the read-only attribute refuses the rename; it is replaced
// as on Linux and the new file is read-only too (read_only_target.h). When
// the second rename fails as well, the target gets its attribute back.
static bool ReplaceReadOnlyTarget(const char* target, DWORD renameError,
                                  const std::function<bool()>& move) {
  const DWORD attributes = FileAttributesAnyLength(target);
  const ReadOnlyReplace decision = DecideReadOnlyReplace(renameError, attributes);
  if (!decision.clearAndRetry ||
      !SetFileAttributesAnyLength(target, attributes & ~FILE_ATTRIBUTE_READONLY)) {
    SetLastError(renameError);
    return false;
  }
  if (!move()) {
    const DWORD code = GetLastError();
    SetFileAttributesAnyLength(target, attributes);
    SetLastError(code);
    return false;
  }
  if (decision.readOnlyAfter) {
    const DWORD now = FileAttributesAnyLength(target);
    if (now != INVALID_FILE_ATTRIBUTES) {
      SetFileAttributesAnyLength(target, now | FILE_ATTRIBUTE_READONLY);
    }
  }
  return true;
}

bool OutputFile::MoveIntoPlace(Error* error) {
  std::string reason;
  DWORD renameError = 0;
  const std::function<bool()> move = [&] {
    if (MoveFileAnyLength(tempPath_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING) != 0) {
      return true;
    }
    renameError = GetLastError();
    return false;
  };
  const bool moved =
      RetryWhileInUse(target_.c_str(), move, &reason) ||
      ReplaceReadOnlyTarget(target_.c_str(), renameError, move);
  if (!moved) {
    *error = Error("", "cannot replace", reason);
    return false;
  }
  ReleaseGuard(guard_);
  guard_ = -1;
  return true;
}

// Nothing is written in place here.
bool OutputFile::WriteInPlace(Error*) { return true; }

void OutputFile::RemoveTempFile() {
  const DWORD savedError = GetLastError();
  DeleteFileAnyLength(tempPath_.c_str());
  ReleaseGuard(guard_);
  guard_ = -1;
  SetLastError(savedError);
}

}  // namespace common
