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

InfoRequest SoleInfoRequest(int argc, char** argv) {
  return argc == 2 ? InfoRequestOf(argv[1]) : InfoRequest::kNone;
}

bool AnswerSoleOption(const char* program, int argc, char** argv,
                      const std::string& help, int* status) {
  if (argc != 2) return false;
  const std::string arg = argv[1];
  const InfoRequest request = InfoRequestOf(arg);
  if (request != InfoRequest::kNone) {
    *status = AnswerInfoRequest(program, request, help);
    return true;
  }
  if (arg.rfind("--", 0) != 0) return false;
  ReportFailure(program, {arg, std::string("unknown option (") + program +
                                   " --help lists the options)"});
  *status = 2;
  return true;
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
  ReportFailure(program, {"standard output", why});
  return 1;
}

}  // namespace common
