#include "file_identity.h"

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

}  // namespace common
