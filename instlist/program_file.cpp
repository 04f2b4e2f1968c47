/*
 * Turns a program name into its native path, with ".exe" added on Windows if needed.
 */
#include "program_file.h"

#include "files.h"

namespace program_file {

std::string ProgramFile(const std::string& programName) {
  std::string program = platform::NativePath(programName);
#ifdef _WIN32
  const std::size_t nameStart = program.find_last_of("\\/:");
  const std::size_t dot = program.rfind('.');
  // In a.b\sox the dot (1) precedes the separator (3), so it is no extension.
  if (dot == std::string::npos ||
      (nameStart != std::string::npos && dot < nameStart)) {
    program += ".exe";
  }
#endif
  return program;
}

}  // namespace program_file
