// instreport LIST OUTDIR BASEDIR REPORT.html: one HTML page of the
// instrument list of the instlist run with the arguments LIST OUTDIR
// BASEDIR: every line, its slot in the driver's table, its made file with
// a preview to play, and the totals. The rows are rendered on every core
// and written as they are done, in the list's order.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "files.h"
#include "line_judgement.h"
#include "made_file.h"
#include "messages.h"
#include "output_file.h"
#include "preview.h"
#include "process.h"
#include "report_page.h"
#include "report_rows.h"
#include "report_run.h"
#include "run_state.h"
#include "standard_stream.h"

namespace {

constexpr const char* kProgram = "instreport";
constexpr const char* kUsage =
    "instreport [--lfo RATE] LIST OUTDIR BASEDIR REPORT.html";
constexpr int kExitUsage = 2;

const char kHelp[] =
    "usage: instreport [--lfo RATE] LIST OUTDIR BASEDIR REPORT.html\n"
    "Writes to REPORT.html one page of the instrument list of the run\n"
    "  instlist LIST OUTDIR BASEDIR\n"
    "in the current directory: a row per list line with its slot in the\n"
    "driver's table, its label and kind, and the file it makes in\n"
    "BASEDIR\\OUTDIR with its size, a player of its sound (an FM instrument\n"
    "as C4 held for a second, in Ogg Opus; a sample as the driver plays it,\n"
    "at its rate or at 8000 Hz when it asks for the driver's default, for at\n"
    "most its first 10 seconds) and its waveform; the warnings of the list\n"
    "checks; and the totals. The page needs nothing but itself. A made file\n"
    "that is there but cannot be read fails the run (exit status 1).\n"
    "REPORT.html may be - for standard output. \"--\" ends the options.\n"
    "  --lfo RATE  play FM previews with the chip's LFO at rate RATE (0-7),\n"
    "              as the game sets it, or off; without it the LFO is off\n"
    "              and a row whose instrument uses it says so\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n";

// Where the page goes: a file that appears whole or not at all, or
// standard output.
class PageOutput {
 public:
  explicit PageOutput(const std::string& path) : path_(path) {}

  bool Open(std::string* why) {
    if (common::IsStandardStream(path_)) {
      common::UseBinaryMode(stdout);
      return true;
    }
    common::OutputError error;
    if (!file_.Create(path_, &error)) {
      *why = error.Text();
      return false;
    }
    return true;
  }

  bool Write(const std::string& bytes) {
    if (common::IsStandardStream(path_)) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        why_ = "cannot write: " + common::SystemErrorText();
        return false;
      }
      return true;
    }
    common::OutputError error;
    if (!file_.Write(bytes, &error)) {
      why_ = error.Text();
      return false;
    }
    return true;
  }

  bool Commit(std::string* why) {
    if (!why_.empty()) {
      *why = why_;
      return false;
    }
    if (common::IsStandardStream(path_)) {
      if (std::fflush(stdout) != 0) {
        *why = "cannot write: " + common::SystemErrorText();
        return false;
      }
      return true;
    }
    common::OutputError error;
    if (!file_.Commit(&error)) {
      *why = error.Text();
      return false;
    }
    return true;
  }

  const std::string& Failure() const { return why_; }

 private:
  std::string path_;
  common::OutputFile file_;
  std::string why_;
};

int UsageFailure(const std::string& what, const std::string& why) {
  common::ReportError(kProgram, what, why);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused =
          common::TakeUnicodeArguments(kProgram, &argc, &argv, kExitUsage)) {
    return refused;
  }
  std::optional<std::string> lfo;
  const std::vector<common::Option> valued = {{"--lfo", nullptr, &lfo, "a rate"}};
  common::CommandLine line;
  common::Failure failure;
  if (!common::ReadCommandLine(kProgram, argc, argv, valued, &line, &failure)) {
    return UsageFailure(failure.file, failure.what);
  }
  if (line.info != common::InfoRequest::kNone) {
    return common::AnswerInfoRequest(kProgram, line.info, kHelp);
  }
  if (line.operands.size() != 4) {
    common::ReportUsage(kUsage);
    return kExitUsage;
  }
  made_file::Settings settings;
  if (lfo) {
    int rate = preview::kLfoOff;
    if (!preview::ParseLfo(*lfo, &rate)) {
      return UsageFailure("--lfo", "\"" + *lfo + "\" is no LFO rate: give 0-7 or off");
    }
    settings.options.lfo = rate;
  }
  const std::vector<std::string>& operands = line.operands;
  const RunState state = BuildRunState({operands[0], operands[1], operands[2]});
  const std::string& reportPath = operands[3];
  // On Windows a list, output directory or page named after a device is
  // refused before anything is opened, as instlist refuses it.
  if (common::RefuseDeviceNames({state.listPath, state.outDir, reportPath},
                                &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  if (common::WouldDestroy(reportPath, {platform::NativePath(state.listPath)},
                           common::Dash::kStandardStream, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  std::vector<report_rows::ListRow> rows;
  std::string why;
  line_judgement::SystemSourceLooks looks;
  if (!report_rows::ReadRows(state, &looks, &rows, &why)) {
    return common::ReportFailure(kProgram,
                                 {state.listPath, "cannot read the list: " + why});
  }
  PageOutput output(reportPath);
  if (!output.Open(&why)) return common::ReportFailure(kProgram, {reportPath, why});
  const report_page::Heading heading{state.listPath, state.outDir,
                                     made_file::PreviewLimits(settings)};
  report_run::Outcome outcome;
  report_run::WritePage(
      heading, rows, settings, report_run::Workers(),
      [&output](const std::string& bytes) { return output.Write(bytes); },
      &outcome);
  if (!output.Commit(&why)) return common::ReportFailure(kProgram, {reportPath, why});
  for (const report_run::Outcome::Line& line : outcome.lines) {
    common::ReportError(kProgram, line.path, line.text);
  }
  // The page shows every finding; what fails instlist's run fails this one
  // too, so a build that checks the list with instreport stops where
  // instlist would.
  for (const report_rows::ListRow& row : rows) {
    for (const std::string& error : row.errors) {
      common::ReportError(kProgram, state.listPath, error);
    }
  }
  return outcome.failed || report_rows::AnyErrors(rows) ? 1 : 0;
}
