#include "file_identity.h"

#ifdef _WIN32
#include <windows.h>

#include "file_access.h"
#include "name_code_page.h"
#else
#include <sys/stat.h>
#endif

#include "standard_stream.h"

namespace common {

namespace {

bool NumbersKnown(const FileIdentity& identity) {
  return identity.volume != 0 && identity.file != 0;
}

}  // namespace

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  if (NumbersKnown(a) && NumbersKnown(b)) {
    return a.volume == b.volume && a.file == b.file;
  }
  return !a.finalPath.empty() && a.finalPath == b.finalPath;
}

#ifdef _WIN32
// The volume serial number and file index of a handle opened with no access
// right (which reads and changes nothing and works on directories too), and
// the handle's normalised final path, which names one file by one text
// whatever name opened it (kept in UTF-8, whatever the name code page).
bool IdentityOf(const std::string& path, FileIdentity* identity) {
  HANDLE h = CreateFileAnyLength(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  identity->finalPath = CodePageBytes(FinalPathOf(h), CP_UTF8);
  CloseHandle(h);
  if (known) {
    identity->volume = info.dwVolumeSerialNumber;
    identity->file =
        std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  }
  return known || !identity->finalPath.empty();
}
#else
// The device and inode stat() reports.
bool IdentityOf(const std::string& path, FileIdentity* identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  identity->volume = static_cast<std::uint64_t>(info.st_dev);
  identity->file = static_cast<std::uint64_t>(info.st_ino);
  return true;
}
#endif

bool Exists(const std::string& path) {
  FileIdentity identity;
  return IdentityOf(path, &identity);
}

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, &first) && IdentityOf(b, &second) &&
         SameIdentity(first, second);
}

bool WouldDestroy(const std::string& output,
                  const std::vector<std::string>& others, Dash dash,
                  Error* failure) {
  auto stream = [dash](const std::string& path) {
    return dash == Dash::kStandardStream && IsStandardStream(path);
  };
  if (stream(output)) return false;
  for (const std::string& other : others) {
    if (!stream(other) && (output == other || SameFile(output, other))) {
      *failure = Error(output,
                       "is the same file as " + other +
                           ", which writing it would destroy",
                       "name another output file");
      return true;
    }
  }
  return false;
}

}  // namespace common
