// Windows side of the file identity: the volume serial number and file index
// of a handle opened with no access right (which reads and changes nothing
// and works on directories too). Paths are the ANSI code page's bytes.
#include <windows.h>

#include "file_identity.h"

namespace common {

bool IdentityOf(const std::string& path, FileIdentity* identity) {
  HANDLE h = CreateFileA(path.c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!known) return false;
  identity->volume = info.dwVolumeSerialNumber;
  identity->file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

}  // namespace common
