/*
 * Cuts a path just after its last separator: "a/b" gives "a/".
 */
#include "path_parts.h"

namespace common {

std::string DirectoryOf(const std::string& nativePath) {
  const std::size_t end = nativePath.find_last_of(kSeparators);
  return end == std::string::npos ? std::string() : nativePath.substr(0, end + 1);
}

}  // namespace common
