// Parts of a path as the file system sees it.
#pragma once

#include <string>

namespace common {

// The directory part of `nativePath` with its trailing separator, or "" for
// a bare name (the current directory). Separators are '/' on POSIX; '\',
// '/' and a drive's ':' on Windows.
std::string DirectoryOf(const std::string& nativePath);

}  // namespace common
