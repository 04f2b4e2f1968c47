// The command lines of png2cells and cells2png: options, then the operands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cell_image.h"
#include "command_help.h"
#include "messages.h"

namespace cell_command_line {

enum class Program { kPng2Cells, kCells2Png };

struct CommandLine {
  common::InfoRequest info = common::InfoRequest::kNone;  // --help, --version
  bool sprites = false;                       // --sprites
  std::optional<std::string> paletteOutPath;  // png2cells --palette-out FILE
  bool grid = false;                          // cells2png --grid
  std::optional<std::string> gridColour;      // cells2png --grid-colour (--grid-color) RRGGBB
  std::optional<std::string> palettePath;     // cells2png --palette FILE
  std::optional<std::string> scale;           // cells2png --scale N
  std::vector<std::string> operands;
};

// Reads argv[1] on as common::ReadCommandLine does, with the options of
// `program`; --grid-color is --grid-colour.
bool Parse(int argc, char** argv, Program program, CommandLine* line,
           common::Error* failure);

// A decimal whole number from 1 to `max`, digits only. Returns false for
// anything else.
bool ParseCount(const std::string& text, std::size_t max, std::size_t* count);

// A colour as 6 hexadecimal digits RRGGBB, with or without a leading '#'.
bool ParseColour(const std::string& text, cell_image::Rgb* colour);

}  // namespace cell_command_line
