// pcm2qsm INPUT OUTPUT [RATE]: turns raw unsigned 8-bit samples into a QSM
// file. Without RATE the file asks for the driver's default rate (0).
#include <cstdint>
#include <string>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "messages.h"
#include "process.h"
#include "sample.h"

namespace {
// Shared by the failure and option calls, so they all report under one name.
constexpr const char* kProgram = "pcm2qsm";
constexpr const char* kHelp =
    "usage: pcm2qsm INPUT OUTPUT [RATE]\n"
    "Converts raw unsigned 8-bit samples (INPUT) into the QSM file OUTPUT,\n"
    "played at RATE (1-65535) or, without it, at the driver's default rate.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";
}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  // Must precede the other uses of argc and argv, which it takes by pointer and may change.
  if (const int refused = common::TakeUnicodeArguments(kProgram, &argc, &argv, 2)) {
    return refused;
  }
  const common::SoleOption option = common::SoleOptionOf(argc, argv);
  if (option != common::SoleOption::kNone) {
    return common::AnswerSoleOption(kProgram, option, argv[1], kHelp, 2);
  }
  if (argc != 3 && argc != 4) {
    common::ReportUsage("pcm2qsm INPUT OUTPUT [RATE]");
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  // Stays 0 when RATE is absent, which in the QSM header asks for the driver's default rate.
  std::uint16_t rate = 0;
  // The rate is parsed before the files are touched, so a bad one leaves the output as it was.
  if (argc == 4 && !sample::ParseRate(argv[3], &rate)) {
    return common::ReportFailure(
        kProgram, common::Error(input,
                                "rate \"" + std::string(argv[3]) +
                                    "\" is not a whole number from 1 to 65535",
                                ""));
  }
  common::Error failure;
  // The second check runs only if the first finds nothing, so failure holds the reason from
  // whichever refused.
  if (common::RefuseDeviceNames({input, output}, &failure) ||
      common::WouldDestroy(output, {input}, common::Dash::kFile, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  // The limit, 0xFFFFFFFF, is the largest count that fits the header's four-byte field. On failure
  // the callee has already discarded its output.
  if (!sample::ConvertSampleFile(input, output, rate, sample::kMaxSampleCount,
                                 &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  return 0;
}
