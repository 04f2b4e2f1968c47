#include "cell_command_line.h"

#include "whole_number.h"

namespace cell_command_line {

namespace {

struct Option {
  const char* name;
  Program program;
  bool* flag;                         // an option on its own
  std::optional<std::string>* value;  // an option followed by its value
  const char* valueName;
};

std::vector<Option> OptionsOf(CommandLine* line) {
  return {
      {"--sprites", Program::kPng2Cells, &line->sprites, nullptr, nullptr},
      {"--palette-out", Program::kPng2Cells, nullptr, &line->paletteOutPath, "a file name"},
      {"--sprites", Program::kCells2Png, &line->sprites, nullptr, nullptr},
      {"--grid", Program::kCells2Png, &line->grid, nullptr, nullptr},
      {"--grid-colour", Program::kCells2Png, nullptr, &line->gridColour, "a colour RRGGBB"},
      {"--grid-color", Program::kCells2Png, nullptr, &line->gridColour, "a colour RRGGBB"},
      {"--palette", Program::kCells2Png, nullptr, &line->palettePath, "a file name"},
      {"--scale", Program::kCells2Png, nullptr, &line->scale, "a number from 1 to 16"},
  };
}

const char* ProgramName(Program program) {
  return program == Program::kPng2Cells ? "png2cells" : "cells2png";
}

const Option* Find(const std::vector<Option>& options, Program program,
                   const std::string& name) {
  for (const Option& option : options) {
    if (option.program == program && name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

bool Parse(int argc, char** argv, Program program, CommandLine* line,
           common::Failure* failure) {
  *line = CommandLine{};
  const std::vector<Option> options = OptionsOf(line);
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      line->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // "--name=value" is "--name value", as with getopt_long.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const common::InfoRequest info = common::InfoRequestOf(name);
    const Option* found = Find(options, program, name);
    if (info == common::InfoRequest::kNone && found == nullptr) {
      *failure = {arg, common::UnknownOption(ProgramName(program))};
      return false;
    }
    if (equals != std::string::npos && (found == nullptr || found->flag != nullptr)) {
      *failure = {arg, "takes no value: write " + name + " alone"};
      return false;
    }
    if (info != common::InfoRequest::kNone) {
      if (line->info == common::InfoRequest::kNone) line->info = info;
    } else if (found->flag != nullptr) {
      *found->flag = true;
    } else if (equals != std::string::npos) {
      *found->value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      *found->value = argv[++i];
    } else {
      *failure = {arg, std::string("needs ") + found->valueName + " after it"};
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

bool ParseColour(const std::string& text, cell_image::Rgb* colour) {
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
    channels[i / 2] = static_cast<std::uint8_t>(channels[i / 2] << 4 | nibble);
  }
  *colour = {channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace cell_command_line
