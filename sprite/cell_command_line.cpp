#include "cell_command_line.h"

#include "whole_number.h"

namespace cell_command_line {

bool Parse(int argc, char** argv, bool pictureOptions, CommandLine* line) {
  *line = CommandLine{};
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!options || arg.size() < 2 || arg[0] != '-') {
      line->operands.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--sprites") {
      line->sprites = true;
    } else if (pictureOptions && arg == "--grid") {
      line->grid = true;
    } else if (pictureOptions && arg == "--palette" && i + 1 < argc) {
      line->palettePath = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

bool ParseCount(const std::string& text, std::size_t max, std::size_t* count) {
  std::uint64_t value = 0;
  if (!common::ParseWholeNumber(text, max, &value)) return false;
  *count = static_cast<std::size_t>(value);
  return true;
}

}  // namespace cell_command_line
