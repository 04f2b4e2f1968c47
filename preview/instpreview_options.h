// instpreview's command line read into what a run needs: its files and the
// preview's options, or why it cannot run. Apart from main, so that every
// case is tested in-process.
#pragma once

#include <string>

#include "command_help.h"
#include "messages.h"
#include "preview.h"

namespace instpreview_options {

constexpr const char* kProgram = "instpreview";
constexpr const char* kUsage = "instpreview [OPTION]... IN OUT.wav";

// The --help text.
std::string Help();

enum class Outcome {
  kRun,      // render `input` into `output`
  kInfo,     // answer --help or --version
  kUsage,    // not two files: print the usage line
  kRefused,  // an option or its value is wrong: `refusal` says which and why
};

struct CommandLine {
  Outcome outcome = Outcome::kRun;
  common::InfoRequest info = common::InfoRequest::kNone;
  common::Error refusal;  // the option as `file`, what is wrong as `what`
  std::string input;
  std::string output;
  preview::Options options;
  bool rateGiven = false;  // --rate was given
};

// Reads argv[1] on (options anywhere before "--", values after the option
// or '='), with GNU habits as every program's command line.
CommandLine Read(int argc, char** argv);

}  // namespace instpreview_options
