/*
 * Adds ".exe" to a program name whose last component holds no dot.
 */
#include "program_file.h"

namespace program_file {

std::string ProgramFile(const std::string& programName) {
  std::string program = programName;
  const std::size_t nameStart = program.find_last_of("\\/:");
  const std::size_t dot = program.rfind('.');
  // A dot before the last separator belongs to a directory.
  if (dot == std::string::npos ||
      (nameStart != std::string::npos && dot < nameStart)) {
    program += ".exe";
  }
  return program;
}

}  // namespace program_file
