// Windows side of the output check: SetFileTime on a handle opened for
// FILE_WRITE_ATTRIBUTES alone, which sets the last write time and nothing
// else; a read-only file allows it, a file the user may not change does not.
#include <windows.h>

#include "output_check.h"

namespace output_check {

namespace {

// 1980-01-02 00:00:00 UTC in 100-nanosecond units since 1601.
constexpr std::uint64_t kSentinel = 119600928000000000ull;

bool SetModified(const std::string& path, std::uint64_t modified) {
  const HANDLE file = CreateFileA(
      path.c_str(), FILE_WRITE_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(modified & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(modified >> 32);
  const bool set = SetFileTime(file, nullptr, nullptr, &time) != 0;
  CloseHandle(file);
  return set;
}

}  // namespace

Watch WatchOutput(const std::string& path) {
  Watch watch;
  watch.original = platform::StampFile(path);
  if (!watch.original.exists || !watch.original.regular) return watch;
  if (!SetModified(path, kSentinel)) return watch;
  watch.marker = platform::StampFile(path);
  watch.marked = watch.marker.exists;
  if (!watch.marked) RestoreTime(path, watch.original);
  return watch;
}

void RestoreTime(const std::string& path, const platform::FileStamp& original) {
  SetModified(path, static_cast<std::uint64_t>(original.modified));
}

}  // namespace output_check
