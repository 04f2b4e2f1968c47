// Windows side of OutputFile::WriteAt: WriteFile with the offset in an OVERLAPPED,
// on the synchronous handle of the temporary file.
#include <windows.h>

#include <cstring>

#include "output_file.h"
#include "system_error.h"

namespace common {

bool OutputFile::WriteAt(std::uint64_t offset, const char* data,
                         std::size_t size, std::string* why) {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  while (size > 0) {
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD piece = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, piece, &written, &at) || written == 0) {
      const DWORD code = GetLastError();
      *why = "cannot write: " + WindowsErrorText(code == ERROR_SUCCESS ? ERROR_DISK_FULL : code);
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

}  // namespace common
