// Windows side of PatchOutput: WriteFile with the offset in an OVERLAPPED,
// on the synchronous handle of the temporary file.
#include <windows.h>

#include <cstring>

#include "output_patch.h"

namespace common {

namespace {

std::string ErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "system error " + std::to_string(code);
  std::string reason(text, length);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  return reason;
}

}  // namespace

bool PatchOutput(OutputFile* out, std::uint64_t offset, const char* data,
                 std::size_t size, std::string* why) {
  const HANDLE handle = reinterpret_cast<HANDLE>(out->handle);
  while (size > 0) {
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD piece = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, piece, &written, &at) || written == 0) {
      const DWORD code = GetLastError();
      *why = "cannot write: " + ErrorText(code == ERROR_SUCCESS ? ERROR_DISK_FULL : code);
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

}  // namespace common
