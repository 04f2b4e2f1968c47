// Windows side of file stamps: the file's index, last write time and size;
// SetFileTime on a handle opened for FILE_WRITE_ATTRIBUTES alone sets the
// last write time and nothing else (a read-only file allows it).
#include <windows.h>

#include "file_access.h"
#include "file_stamp.h"

namespace platform {

namespace {

// A handle that is closed when it goes away.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opens whatever is at `path` (a link followed, a directory too) only to
// look at it.
HANDLE OpenToInspect(const std::string& path) {
  return common::CreateFileAnyLength(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

}  // namespace

FileStamp StampFile(const std::string& path) {
  FileStamp stamp;
  Handle file(OpenToInspect(path));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) {
    return stamp;
  }
  stamp.exists = true;
  stamp.regular = GetFileType(file.get()) == FILE_TYPE_DISK &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
               info.nFileIndexLow;
  stamp.modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
               info.nFileSizeLow;
  return stamp;
}

bool SetModifiedTime(const std::string& path, int64_t modified) {
  Handle file(common::CreateFileAnyLength(
      path.c_str(), FILE_WRITE_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL));
  return file.valid() && common::SetLastWriteTicks(file.get(), modified);
}

}  // namespace platform
