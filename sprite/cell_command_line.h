// The command lines of png2cells and cells2png: options, then the operands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cell_command_line {

struct CommandLine {
  bool sprites = false;       // --sprites
  bool grid = false;          // --grid
  std::optional<std::string> palettePath;  // --palette FILE
  std::vector<std::string> operands;
};

// Reads argv[1] on. Options may stand anywhere before "--", which ends them;
// `pictureOptions` allows --grid and --palette FILE besides --sprites.
// Returns false for any other argument that starts with '-' (a lone "-" is an
// operand) and for --palette without a file.
bool Parse(int argc, char** argv, bool pictureOptions, CommandLine* line);

// A decimal whole number from 1 to `max`, digits only. Returns false for
// anything else.
bool ParseCount(const std::string& text, std::size_t max, std::size_t* count);

}  // namespace cell_command_line
