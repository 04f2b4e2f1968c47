// The work of one instrument list line: by its kind word (kinds.h), run the
// converters or copy a ready-made driver file into the output directory,
// fill the line's include block, print the progress lines and give the
// line's entry line.
#pragma once

#include <string>
#include <string_view>

#include "command_line.h"
#include "line_io.h"
#include "list_fields.h"
#include "run_state.h"

namespace conversion {

// The line being handled, and what it acts on the world through.
struct LineJob {
  RunState* state;  // its lineIndex is the line's
  const std::string& line;
  const list_fields::LineFields& fields;  // derived from `line`
  LineIo* io;
};

// Handles the line of `job`. A line that converts or copies a file adds its
// include block to the run state. Failures are reported through the job's
// LineIo and mark the run as failed; the run goes on. Returns the line's
// entry line for the pointer list, or "" for a line of no known kind, which
// does nothing.
std::string ConvertLine(const LineJob& job);

// The warning of a sample line (wav: `throughSox`, pcm) whose rate field is
// empty: sox keeps the sound's own rate, and pcm2qsm marks the sample with
// the driver's default rate, which it plays at whatever the samples hold.
// "" when the line names a rate, or is a pcm line whose variant v1 leaves
// the rate out on purpose.
std::string MissingRateWarning(const std::string& rate,
                               const std::string& variant, bool throughSox);

// Why a line whose kind is no kind word is reported although it is
// skipped: it is plainly a kind word mistyped (kinds::ResembledKind).
// "" for any other kind, which passes in silence.
std::string MistypedKindReason(std::string_view kind);

// The command lines, exactly as printed and started, of `program` (from the
// kind table), quoted for a program that reads them in the code page of
// `leadBytes`. `outputPath` is the produced file's path without quote marks.
std::string FmCommandLine(const std::string& program,
                          const std::string& sourcePath,
                          const std::string& outputPath,
                          const command_line::LeadBytes& leadBytes = {});
std::string SoxCommandLine(const std::string& program,
                           const std::string& sourcePath,
                           const std::string& rate,
                           const command_line::LeadBytes& leadBytes = {});
std::string PcmCommandLine(const std::string& program,
                           const std::string& inputArgument,
                           const std::string& outputPath,
                           const std::string& rate,
                           const std::string& variant,
                           const command_line::LeadBytes& leadBytes = {});

}  // namespace conversion
