// The work of one instrument list line: by its kind word (kinds.h), run the
// converters or copy a ready-made driver file into the output directory,
// fill the line's include block, print the progress lines and give the
// line's entry line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "line_io.h"
#include "line_judgement.h"
#include "list_fields.h"
#include "run_state.h"

namespace conversion {

// The line being handled, and what it acts on the world through.
struct LineJob {
  RunState* state;  // its lineIndex is the line's
  const std::string& line;
  const list_fields::LineFields& fields;  // derived from `line`
  LineIo* io;
  // The line's judgement stopped its work (line_judgement::Verdict::Stops):
  // its command lines are printed, nothing is started or copied.
  bool stopped;
  // On a wav line: the samples tmp.raw must hold (Verdict::soxSamples);
  // none keeps the check that sox left any.
  std::optional<std::uint64_t> soxSamples;
};

// Handles the line of `job`, whose judgement (line_judgement.h) was
// reported already. A line that converts or copies a file adds its include
// block to the run state. Failures are reported through the job's LineIo
// and mark the run as failed; the run goes on. Returns the line's entry
// line for the pointer list, or "" for a line of no known kind, which does
// nothing.
std::string ConvertLine(const LineJob& job);

// Reports `findings` through `io`: an error as a failure of the run, a
// warning as a warning.
void ReportFindings(const std::vector<line_judgement::Finding>& findings,
                    RunState* state, LineIo* io);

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
