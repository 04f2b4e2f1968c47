/*
 * Turns the arguments of either program into a CommandLine, and checks the texts of counts and
 * colours. Parse picks the options that belong to the program and hands them to
 * common::ReadCommandLine with pointers into the caller's CommandLine, so flags and option values
 * land there directly. Values stay as text; ParseCount and ParseColour turn such text into numbers
 * and report bad text by returning false.
 */
#include "cell_command_line.h"

#include <utility>

#include "whole_number.h"

namespace cell_command_line {

namespace {

// The options of both programs; each program takes its own.
struct ProgramOption {
  Program program;
  common::Option option;
};

// Each option has a flag pointer or a value pointer, the other being null. They point into *line,
// which must stay in place until the arguments are read. Both spellings of the grid colour share
// one field.
std::vector<ProgramOption> OptionsOf(CommandLine* line) {
  return {
      {Program::kPng2Cells, {"--sprites", &line->sprites, nullptr, nullptr}},
      {Program::kPng2Cells, {"--palette-out", nullptr, &line->paletteOutPath, "a file name"}},
      {Program::kCells2Png, {"--sprites", &line->sprites, nullptr, nullptr}},
      {Program::kCells2Png, {"--grid", &line->grid, nullptr, nullptr}},
      {Program::kCells2Png, {"--grid-colour", nullptr, &line->gridColour, "a colour RRGGBB"}},
      {Program::kCells2Png, {"--grid-color", nullptr, &line->gridColour, "a colour RRGGBB"}},
      {Program::kCells2Png, {"--palette", nullptr, &line->palettePath, "a file name"}},
      {Program::kCells2Png, {"--scale", nullptr, &line->scale, "a number from 1 to 16"}},
  };
}

const char* ProgramName(Program program) {
  return program == Program::kPng2Cells ? "png2cells" : "cells2png";
}

}  // namespace

bool Parse(int argc, char** argv, Program program, CommandLine* line,
           common::Error* failure) {
  *line = CommandLine{};
  std::vector<common::Option> options;
  for (const ProgramOption& entry : OptionsOf(line)) {
    // Options of the other program are left out here, which is why they are reported as unknown.
    if (entry.program == program) options.push_back(entry.option);
  }
  common::CommandLine read;
  if (!common::ReadCommandLine(ProgramName(program), argc, argv, options, &read,
                               failure)) {
    return false;
  }
  line->info = read.info;
  line->operands = std::move(read.operands);
  return true;
}

bool ParseCount(const std::string& text, std::size_t max, std::size_t* count) {
  std::uint64_t value = 0;
  // The value is at most `max`, itself a size_t, so the cast below loses nothing. On failure
  // *count keeps its old value.
  if (!common::ParseWholeNumber(text, max, &value)) return false;
  *count = static_cast<std::size_t>(value);
  return true;
}

bool ParseColour(const std::string& text, cell_image::Rgb* colour) {
  // Only one '#' is dropped: "##ff0000" leaves seven characters and is refused.
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6) return false;
  std::uint8_t channels[3] = {};
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = digits[i];
    int nibble = 0;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else {
      return false;
    }
    // Two digits make a channel, the high one first: "80" gives 8, then 8 << 4 | 0 = 128.
    channels[i / 2] = static_cast<std::uint8_t>(channels[i / 2] << 4 | nibble);
  }
  *colour = {channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace cell_command_line
