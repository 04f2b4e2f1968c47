// The file the system starts for a program that a converter command line
// names (such as tool\sox), so a build system can watch it.
#pragma once

#include <string>

namespace program_file {

// On POSIX the name with every backslash as '/'; on Windows the name with
// ".exe" added when its last component has no extension, as instlist
// starts it.
std::string ProgramFile(const std::string& programName);

}  // namespace program_file
