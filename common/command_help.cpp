/*
 * Reads command lines and answers --help and --version. SoleOptionOf and AnswerSoleOption serve
 * programs that accept an option only as their single argument; ReadCommandLine parses options
 * anywhere, and ReadOperands wraps it for programs with a fixed number of operands. Both ways
 * recognise the two requests through InfoRequestOf and print through AnswerInfoRequest.
 * ReadCommandLine itself prints nothing: it hands its failure to the caller.
 */
#include "command_help.h"

#include <utility>

#include "messages.h"
#include "standard_stream.h"

#ifndef QUAVI_VERSION
#error "QUAVI_VERSION is set by the build to the project version"
#endif

namespace common {

InfoRequest InfoRequestOf(const std::string& arg) {
  if (arg == "--help") return InfoRequest::kHelp;
  if (arg == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

SoleOption SoleOptionOf(int argc, char** argv) {
  if (argc != 2) return SoleOption::kNone;
  const std::string arg = argv[1];
  // Searching from position 0 only makes this a prefix test. "-h" is therefore left to be read as
  // an operand, while a bare "--" ends up as kUnknown.
  if (arg.rfind("--", 0) != 0) return SoleOption::kNone;
  switch (InfoRequestOf(arg)) {
    case InfoRequest::kHelp:
      return SoleOption::kHelp;
    case InfoRequest::kVersion:
      return SoleOption::kVersion;
    case InfoRequest::kNone:
      break;
  }
  return SoleOption::kUnknown;
}

int AnswerSoleOption(const char* program, SoleOption option,
                     const std::string& arg, const std::string& help,
                     int unknownStatus) {
  if (option == SoleOption::kHelp) {
    return AnswerInfoRequest(program, InfoRequest::kHelp, help);
  }
  if (option == SoleOption::kVersion) {
    return AnswerInfoRequest(program, InfoRequest::kVersion, help);
  }
  ReportFailure(program, Error(arg, UnknownOption(program), ""));
  return unknownStatus;
}

std::string UnknownOption(const char* program) {
  return std::string("unknown option (") + program + " --help lists the options)";
}

const char* PackageVersion() { return QUAVI_VERSION; }

int AnswerInfoRequest(const char* program, InfoRequest request,
                      const std::string& help) {
  const std::string text =
      request == InfoRequest::kHelp
          ? help
          : std::string(program) + " (Quavi asset tools) " + PackageVersion() + "\n";
  // Lines end in a plain LF on every platform, as the error lines do.
  Error error;
  if (WriteStandardOutput(text, &error)) return 0;
  error.file = "standard output";
  return ReportFailure(program, error);
}

// Results are stored as the scan goes, so after a false return the operands, flags and values read
// before the bad argument are already set. A repeated option keeps its last value.
bool ReadCommandLine(const char* program, int argc, char** argv,
                     const std::vector<Option>& options, CommandLine* line,
                     Error* failure) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The size test makes an empty argument and a lone "-" operands.
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      line->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // "--name=value" is "--name value", as with getopt_long.
    const std::size_t equals =
        arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // Without '=' the position is npos and the name is the whole argument. Only "--" arguments are
    // split, so "-a=b" is looked up whole.
    const std::string name = arg.substr(0, equals);
    const InfoRequest info = InfoRequestOf(name);
    const Option* found = nullptr;
    for (const Option& option : options) {
      if (name == option.name) found = &option;
    }
    if (info == InfoRequest::kNone && found == nullptr) {
      *failure = Error(arg, UnknownOption(program), "");
      return false;
    }
    // Past the unknown-option check, a null `found` means --help or --version, so "--help=x" is
    // refused here too.
    if (equals != std::string::npos && (found == nullptr || found->flag != nullptr)) {
      *failure = Error(arg, "takes no value", "write " + name + " alone");
      return false;
    }
    // A request does not stop the scan, so a bad option after --help still fails. For an option
    // with a value, "--name=" stores an empty string, and the separate form takes the next
    // argument whatever it looks like, even "--help".
    if (info != InfoRequest::kNone) {
      if (line->info == InfoRequest::kNone) line->info = info;
    } else if (found->flag != nullptr) {
      *found->flag = true;
    } else if (equals != std::string::npos) {
      *found->value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      *found->value = argv[++i];
    } else {
      *failure = Error(arg, std::string("needs ") + found->valueName + " after it", "");
      return false;
    }
  }
  return true;
}

int ReadOperands(const char* program, int argc, char** argv,
                 const std::string& help, const char* usage, std::size_t count,
                 int usageStatus, std::vector<std::string>* operands) {
  CommandLine line;
  Error failure;
  if (!ReadCommandLine(program, argc, argv, {}, &line, &failure)) {
    ReportFailure(program, failure);
    return usageStatus;
  }
  // Answered before the operands are counted, so --help works with too few or too many of them.
  if (line.info != InfoRequest::kNone) {
    return AnswerInfoRequest(program, line.info, help);
  }
  if (line.operands.size() != count) {
    ReportUsage(usage);
    return usageStatus;
  }
  *operands = std::move(line.operands);
  // Means the run goes on; `operands` is filled only on this path.
  return -1;
}

}  // namespace common
