// The name by which the C++ streams and std::filesystem reach a file, for
// the code that reads inputs through them: on Windows the wide form of the
// path, converted as the file layer converts every name (name_code_page.h,
// file_access.h), so that a name in any characters and a long path open
// there too; elsewhere the path unchanged.
#pragma once

#include <filesystem>
#include <string>

namespace common {

// An empty path, which opens nothing, when the name cannot be converted.
std::filesystem::path StreamPath(const std::string& path);

}  // namespace common
