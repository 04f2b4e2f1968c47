/*
 * Turns command-line arguments into option flags, a palette path and operands, and reads decimal
 * counts within a limit. Both functions report bad input by returning false.
 */
#include "cell_command_line.h"

namespace cell_command_line {

bool Parse(int argc, char** argv, bool pictureOptions, CommandLine* line) {
  *line = CommandLine{};
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" or an empty argument is an operand, as is everything after "--".
    if (!options || arg.size() < 2 || arg[0] != '-') {
      line->operands.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--sprites") {
      line->sprites = true;
    } else if (pictureOptions && arg == "--grid") {
      line->grid = true;
    } else if (pictureOptions && arg == "--palette" && i + 1 < argc) {
      // Takes the next argument as the path; a trailing "--palette" falls through to the failure
      // below.
      line->palettePath = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

bool ParseCount(const std::string& text, std::size_t max, std::size_t* count) {
  if (text.empty()) return false;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
    if (value > max) return false;
  }
  if (value == 0) return false;
  *count = value;
  return true;
}

}  // namespace cell_command_line
