#include "file_identity.h"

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

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, &first) && IdentityOf(b, &second) &&
         SameIdentity(first, second);
}

bool WouldDestroy(const std::string& output,
                  const std::vector<std::string>& others, Dash dash,
                  Failure* failure) {
  auto stream = [dash](const std::string& path) {
    return dash == Dash::kStandardStream && IsStandardStream(path);
  };
  if (stream(output)) return false;
  for (const std::string& other : others) {
    if (!stream(other) && (output == other || SameFile(output, other))) {
      *failure = {output, "is the same file as " + other +
                              ", which writing it would destroy: name another "
                              "output file"};
      return true;
    }
  }
  return false;
}

}  // namespace common
