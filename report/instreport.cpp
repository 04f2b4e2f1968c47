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

  bool Open(common::Error* error) {
    if (common::IsStandardStream(path_)) {
      common::UseBinaryMode(stdout);
      return true;
    }
    return file_.Create(path_, error) || Named(error);
  }

  bool Write(const std::string& bytes) {
    if (!failed_) {
      if (common::IsStandardStream(path_)) {
        failed_ = std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() &&
                  !SystemFailed(&error_);
      } else {
        failed_ = !file_.Write(bytes, &error_) && !Named(&error_);
      }
    }
    return !failed_;
  }

  bool Commit(common::Error* error) {
    if (failed_) {
      *error = error_;
      return false;
    }
    if (common::IsStandardStream(path_)) {
      return std::fflush(stdout) == 0 || SystemFailed(error);
    }
    return file_.Commit(error) || Named(error);
  }

 private:
  // Names the page in an error of the output file layer; false.
  bool Named(common::Error* error) const {
    error->file = path_;
    return false;
  }
  // A write to standard output that failed; false.
  bool SystemFailed(common::Error* error) const {
    *error = common::Error(path_, common::kCannotWrite, common::SystemErrorText());
    return false;
  }

  std::string path_;
  common::OutputFile file_;
  bool failed_ = false;
  common::Error error_;
};

int UsageFailure(const common::Error& error) {
  common::ReportError(kProgram, error);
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
  common::Error failure;
  if (!common::ReadCommandLine(kProgram, argc, argv, valued, &line, &failure)) {
    return UsageFailure(failure);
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
      return UsageFailure(
          common::Error("--lfo", "\"" + *lfo + "\" is no LFO rate", "give 0-7 or off"));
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
  line_judgement::SystemSourceLooks looks;
  if (!report_rows::ReadRows(state, &looks, &rows, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  PageOutput output(reportPath);
  if (!output.Open(&failure)) return common::ReportFailure(kProgram, failure);
  const report_page::Heading heading{state.listPath, state.outDir,
                                     made_file::PreviewLimits(settings)};
  report_run::Outcome outcome;
  report_run::WritePage(
      heading, rows, settings, report_run::Workers(),
      [&output](const std::string& bytes) { return output.Write(bytes); },
      &outcome);
  if (!output.Commit(&failure)) return common::ReportFailure(kProgram, failure);
  for (const report_run::Outcome::Line& line : outcome.lines) {
    common::ReportError(kProgram, common::Error(line.path, line.text, ""));
  }
  // The page shows every finding; what fails instlist's run fails this one
  // too, so a build that checks the list with instreport stops where
  // instlist would.
  for (const report_rows::ListRow& row : rows) {
    for (const std::string& error : row.errors) {
      common::ReportError(kProgram, common::Error(state.listPath, error, ""));
    }
  }
  return outcome.failed || report_rows::AnyErrors(rows) ? 1 : 0;
}
