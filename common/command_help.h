// --help and --version, answered the same way by every program whose
// command line is ours to shape.
#pragma once

#include <string>

namespace common {

enum class InfoRequest { kNone, kHelp, kVersion };

// What `arg` asks for: "--help", "--version", or neither.
InfoRequest InfoRequestOf(const std::string& arg);

// The request of a command line that is exactly one of them and nothing
// else; kNone otherwise, so any other command line is read as before.
InfoRequest SoleInfoRequest(int argc, char** argv);

// Prints on standard output `help` (kHelp) or "PROGRAM (Quavi asset tools)
// VERSION" (kVersion). Returns the exit status: 0, or 1 with one error line
// when standard output cannot be written.
int AnswerInfoRequest(const char* program, InfoRequest request,
                      const std::string& help);

// For programs whose arguments are all operands (the converters, whose
// command lines instlist makes): a command line that is exactly "--help" or
// "--version" is answered, and one that is a single other argument starting
// with "--" is reported as an unknown option. True, with the exit status in
// `status`, when the command line was one of these; false for every other
// command line, which is then read as ever.
bool AnswerSoleOption(const char* program, int argc, char** argv,
                      const std::string& help, int* status);

// The package version the programs are built from.
const char* PackageVersion();

}  // namespace common
