/*
 * Runs a converter from one instrument file to one output file: read, parse, pack, write. Each
 * step starts only if the one before succeeded, and a failure is reported with the file it
 * concerns. The exit status is 0 on success, 1 for a failed conversion and 2 for wrong usage.
 */
#include "fm_program.h"

#include <string>

#include "converter_io.h"

namespace fm_program {

using converter_io::Failure;

int Run(const char* program, fm_instrument::SourceFormat format, int argc,
        char** argv) {
  converter_io::PrepareProcess();
  // The program name plus two arguments.
  if (argc != 3) {
    const std::string usage = std::string(program) + " INPUT OUTPUT";
    converter_io::ReportUsage(usage.c_str());
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  // The exact size of the format serves as the read limit, so a longer file is refused without
  // being read whole. A shorter one still comes back as kOk and goes on to ParseInstrument.
  const std::size_t size = fm_instrument::SourceSize(format);

  std::string bytes;
  std::string why;
  switch (converter_io::ReadInput(input, size, &bytes, &why)) {
    case converter_io::ReadResult::kOk:
      break;
    case converter_io::ReadResult::kTooLong:
      converter_io::ReportFailure(
          program, Failure{input, "is longer than " + std::to_string(size) +
                                      " bytes, a " +
                                      fm_instrument::FormatName(format) +
                                      " instrument is exactly " +
                                      std::to_string(size) + " bytes"});
      return 1;
    case converter_io::ReadResult::kFailed:
      converter_io::ReportFailure(program, Failure{input, why});
      return 1;
  }

  fm_instrument::Instrument instrument;
  const std::string error =
      fm_instrument::ParseInstrument(bytes, format, &instrument);
  // An empty text means the parse succeeded.
  if (!error.empty()) {
    converter_io::ReportFailure(program, Failure{input, error});
    return 1;
  }
  // The output is first touched here, after the input has parsed, so a bad input leaves an
  // existing output alone.
  if (!converter_io::WriteWholeOutput(output, fm_instrument::PackQfm(instrument),
                                      &why)) {
    converter_io::ReportFailure(program, Failure{output, why});
    return 1;
  }
  return 0;
}

}  // namespace fm_program
