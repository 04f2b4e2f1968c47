#include "file_identity.h"

namespace common {

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, &first) && IdentityOf(b, &second) && first == second;
}

}  // namespace common
