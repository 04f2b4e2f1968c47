/*
 * Gives a program's file as its native path, adding no extension.
 */
#include "program_file.h"

#include "files.h"

namespace program_file {

std::string ProgramFile(const std::string& programName) {
  return platform::NativePath(programName);
}

}  // namespace program_file
