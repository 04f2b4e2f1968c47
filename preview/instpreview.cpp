// instpreview [OPTION]... IN OUT.wav: renders a driver file as the sound
// chip would play it, into a WAV file.
#include <string>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "instpreview_options.h"
#include "messages.h"
#include "preview.h"
#include "process.h"
#include "standard_stream.h"

namespace {

using instpreview_options::kProgram;
constexpr int kExitUsage = 2;
constexpr common::Dash kDash = common::Dash::kStandardStream;

// A warning goes out through ReportError and leaves the exit status alone; main carries on after
// it.
void Warn(const std::string& file, const std::string& warning) {
  common::ReportError(kProgram, common::Error(file, common::kWarning, warning));
}

}  // namespace

// Runs in one pass: arguments, checks on the names, reading, rendering, warnings, writing. Each
// failure returns at once, so the output is written only after the whole input has been read and
// rendered.
int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  // Works on argc and argv through pointers, so it has to come before Read uses them. A nonzero
  // result is the exit status.
  if (const int refused = common::TakeUnicodeArguments(kProgram, &argc, &argv, 2)) {
    return refused;
  }
  const instpreview_options::CommandLine line =
      instpreview_options::Read(argc, argv);
  // Only kRun goes on past this switch; the other outcomes return from their case.
  switch (line.outcome) {
    case instpreview_options::Outcome::kRun:
      break;
    case instpreview_options::Outcome::kInfo:
      return common::AnswerInfoRequest(kProgram, line.info,
                                       instpreview_options::Help());
    case instpreview_options::Outcome::kUsage:
      common::ReportUsage(instpreview_options::kUsage);
      return kExitUsage;
    case instpreview_options::Outcome::kRefused:
      // ReportFailure's own status is dropped here, unlike in the calls further down, so that a
      // wrong option exits with 2.
      common::ReportFailure(kProgram, line.refusal);
      return kExitUsage;
  }
  const std::string& input = line.input;
  const std::string& output = line.output;
  common::Error failure;
  // Both checks come before any reading or writing, and whichever one refuses leaves its reason in
  // failure.
  if (common::RefuseDeviceNames({input, output}, &failure) ||
      common::WouldDestroy(output, {input}, kDash, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  std::string bytes, why;
  // kTooLong gets its message here, with the limit in it; for kFailed the reason is already in
  // failure.
  switch (common::ReadNamedInput(input, preview::kMaxFileBytes, &bytes, &failure)) {
    case common::ReadResult::kOk:
      break;
    case common::ReadResult::kTooLong:
      return common::ReportFailure(
          kProgram, common::Error(input,
                                  "is longer than any driver file this tool plays (" +
                                      std::to_string(preview::kMaxFileBytes) +
                                      " bytes)",
                                  ""));
    case common::ReadResult::kFailed:
      return common::ReportFailure(kProgram, failure);
  }
  preview::Rendered rendered;
  if (!preview::Render(bytes, input, line.options, &rendered, &why)) {
    return common::ReportFailure(kProgram, common::Error(input, why, ""));
  }
  // A rate of 0 in a QSM header names no rate, so the user is told which one was used. The hint
  // about --rate is left out when the option was given.
  if (rendered.kind == preview::FileKind::kQsm && rendered.header.rate == 0) {
    Warn(input, "rate 0, the driver's default: played at " +
                    std::to_string(rendered.playedRate) + " Hz" +
                    (line.rateGiven ? "" : " (--rate sets it)"));
  }
  if (!rendered.lfoNote.empty()) Warn(input, rendered.lfoNote);
  if (!common::WriteNamedOutput(output, preview::WavFile(rendered.samples),
                                &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  return 0;
}
