// --help and --version, answered the same way by every program whose
// command line is ours to shape.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"

namespace common {

enum class InfoRequest { kNone, kHelp, kVersion };

// What `arg` asks for: "--help", "--version", or neither.
InfoRequest InfoRequestOf(const std::string& arg);

// Prints on standard output `help` (kHelp) or "PROGRAM (Quavi asset tools)
// VERSION" (kVersion). Returns the exit status: 0, or 1 with one error line
// when standard output cannot be written.
int AnswerInfoRequest(const char* program, InfoRequest request,
                      const std::string& help);

// For programs whose command line is a fixed row of operands (the
// converters, whose command lines instlist makes, celltranspose and
// instlist): only a command line of exactly one argument that starts with
// "--" is an option. Any other command line is read as ever.
enum class SoleOption { kNone, kHelp, kVersion, kUnknown };

// The option that argv[1] is when it is the only argument; kNone otherwise.
SoleOption SoleOptionOf(int argc, char** argv);

// Answers a sole option (not kNone) `arg`: --help and --version as
// AnswerInfoRequest does; any other with the error line "PROGRAM: ARG:
// unknown option (PROGRAM --help lists the options)" on standard error and
// the exit status `unknownStatus`. Returns the exit status.
int AnswerSoleOption(const char* program, SoleOption option,
                     const std::string& arg, const std::string& help,
                     int unknownStatus);

// The reason given for an option PROGRAM does not have: "unknown option
// (PROGRAM --help lists the options)".
std::string UnknownOption(const char* program);

// An option a program takes besides --help and --version: either one on
// its own, which sets `flag`, or one followed by its value, which lands in
// `value`; `valueName` says what the value is ("a file name").
struct Option {
  const char* name;
  bool* flag;
  std::optional<std::string>* value;
  const char* valueName;
};

// What a command line holds once its options are read.
struct CommandLine {
  InfoRequest info = InfoRequest::kNone;  // the first --help or --version
  std::vector<std::string> operands;
};

// Reads argv[1] on, with GNU habits. Options may stand anywhere before
// "--", which ends them; a lone "-" is an operand (standard input or
// output). An option's value follows it as the next argument or after '='
// ("--scale=4"). False with the argument and what is wrong with it in
// `failure` for an option that is neither in `options` nor --help or
// --version, an option that lacks its value and an '=' on an option that
// takes none.
bool ReadCommandLine(const char* program, int argc, char** argv,
                     const std::vector<Option>& options, CommandLine* line,
                     Error* failure);

// For programs whose only options are --help and --version: they may stand
// anywhere before "--", and a lone "-" is an operand. Collects the operands
// into `operands` and returns -1 when the run goes on; otherwise answers the
// request, or reports an unknown option or prints "usage: <usage>" when the
// operands are not `count` in number (exit status `usageStatus`), and
// returns the exit status.
int ReadOperands(const char* program, int argc, char** argv,
                 const std::string& help, const char* usage, std::size_t count,
                 int usageStatus, std::vector<std::string>* operands);

// The package version the programs are built from.
const char* PackageVersion();

}  // namespace common
