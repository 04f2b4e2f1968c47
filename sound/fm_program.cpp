/*
 * Runs one conversion from command line to QFM file, with the source format as a parameter.
 * Arguments and file names are checked first, then the input is read, parsed and packed in memory,
 * and the output is written last. Each failure returns at once, so a refused instrument never
 * reaches the output step.
 */
#include "fm_program.h"

#include <string>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "file_read.h"
#include "messages.h"
#include "output_file.h"
#include "process.h"

namespace fm_program {

using common::Error;

int Run(const char* program, fm_instrument::SourceFormat format, int argc,
        char** argv) {
  common::PrepareProcess(program);
  // Takes argc and argv by pointer and may change them, so nothing may read them earlier. A
  // nonzero result is the exit status.
  if (const int refused = common::TakeUnicodeArguments(program, &argc, &argv, 2)) {
    return refused;
  }
  const std::string usage = std::string(program) + " INPUT OUTPUT";
  const std::string help =
      "usage: " + usage + "\nConverts the " + fm_instrument::FormatName(format) +
      " instrument INPUT into the QFM file OUTPUT.\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n";
  const common::SoleOption option = common::SoleOptionOf(argc, argv);
  // Comes before the count check, which would refuse a lone --help, since argc is then 2.
  if (option != common::SoleOption::kNone) {
    return common::AnswerSoleOption(program, option, argv[1], help, 2);
  }
  if (argc != 3) {
    common::ReportUsage(usage.c_str());
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  const std::size_t size = fm_instrument::SourceSize(format);
  common::Error device;
  if (common::RefuseDeviceNames({input, output}, &device) ||
      common::WouldDestroy(output, {input}, common::Dash::kFile, &device)) {
    return common::ReportFailure(program, device);
  }

  std::string bytes;
  common::Error error;
  // The size is also the read limit. A file that is too short still arrives as kOk, and
  // ParseInstrument refuses it with its exact length.
  switch (common::ReadInput(input, size, &bytes, &error)) {
    case common::ReadResult::kOk:
      break;
    case common::ReadResult::kTooLong:
      return common::ReportFailure(
          program, Error(input,
                         "is longer than " + std::to_string(size) + " bytes, a " +
                             fm_instrument::FormatName(format) +
                             " instrument is exactly " + std::to_string(size) +
                             " bytes",
                         ""));
    case common::ReadResult::kFailed:
      return common::ReportFailure(program, error);
  }

  fm_instrument::Instrument instrument;
  std::string why;
  if (!fm_instrument::ParseInstrument(bytes, format, &instrument, &why)) {
    return common::ReportFailure(program, Error(input, why, ""));
  }
  if (!common::WriteWholeOutput(output, fm_instrument::PackQfm(instrument),
                                &error)) {
    return common::ReportFailure(program, error);
  }
  return 0;
}

}  // namespace fm_program
