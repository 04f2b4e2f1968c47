#include "command_help.h"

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
  ReportFailure(program, {arg, UnknownOption(program)});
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
  std::string why;
  if (WriteStandardOutput(text, &why)) return 0;
  return ReportFailure(program, {"standard output", why});
}

int ReadOperands(const char* program, int argc, char** argv,
                 const std::string& help, const char* usage, std::size_t count,
                 int usageStatus, std::vector<std::string>* operands) {
  InfoRequest info = InfoRequest::kNone;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      operands->push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (InfoRequestOf(arg) == InfoRequest::kNone) {
      ReportFailure(program, {arg, UnknownOption(program)});
      return usageStatus;
    } else if (info == InfoRequest::kNone) {
      info = InfoRequestOf(arg);
    }
  }
  if (info != InfoRequest::kNone) return AnswerInfoRequest(program, info, help);
  if (operands->size() != count) {
    ReportUsage(usage);
    return usageStatus;
  }
  return -1;
}

}  // namespace common
