// Windows side of the scratch file: a uniquely named file in the user's
// temporary directory, opened with FILE_FLAG_DELETE_ON_CLOSE, so the system
// removes it when its handle closes, also when the program is ended. (The C
// runtime's tmpfile writes to the root of the drive, which users often may
// not.)
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "scratch_file.h"
#include "system_error.h"

namespace common {

namespace {

std::string Failed(DWORD code) {
  return "cannot create a temporary file: " + WindowsErrorText(code);
}

}  // namespace

std::FILE* OpenScratchFile(std::string* why) {
  // Wide throughout: the user's temporary directory may hold characters
  // that no code page of the program has (a user name in Cyrillic, say).
  wchar_t dir[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD dirLength = GetTempPathW(MAX_PATH + 1, dir);
  if (dirLength == 0 || dirLength > MAX_PATH ||
      GetTempFileNameW(dir, L"qsm", 0, name) == 0) {
    *why = Failed(GetLastError());
    return nullptr;
  }
  // GetTempFileNameW made the file; it is opened again to be deleted on
  // close, and removed at once should that fail.
  const HANDLE handle = CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
      TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *why = Failed(GetLastError());
    DeleteFileW(name);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_RDWR | _O_BINARY);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "w+b");
  if (file == nullptr) {
    *why = Failed(ERROR_NOT_ENOUGH_MEMORY);
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
  }
  return file;
}

}  // namespace common
