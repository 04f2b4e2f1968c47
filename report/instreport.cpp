// instreport LIST OUTDIR BASEDIR REPORT.html: one HTML page of the
// instrument list of the instlist run with the arguments LIST OUTDIR
// BASEDIR: every line, its slot in the driver's table, its made file with
// a preview to play, and the totals.
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "file_identity.h"
#include "file_read.h"
#include "files.h"
#include "messages.h"
#include "preview.h"
#include "process.h"
#include "report_page.h"
#include "report_rows.h"
#include "run_state.h"
#include "standard_stream.h"

namespace {

constexpr const char* kProgram = "instreport";
constexpr const char* kUsage = "instreport LIST OUTDIR BASEDIR REPORT.html";
constexpr int kExitUsage = 2;

const char kHelp[] =
    "usage: instreport LIST OUTDIR BASEDIR REPORT.html\n"
    "Writes to REPORT.html one page of the instrument list of the run\n"
    "  instlist LIST OUTDIR BASEDIR\n"
    "in the current directory: a row per list line with its slot in the\n"
    "driver's table, its label and kind, and the file it makes in\n"
    "BASEDIR\\OUTDIR with its size, a player of its sound (an FM instrument\n"
    "as C4 held for a second, a sample at its rate, or at 8000 Hz when it\n"
    "asks for the driver's default) and its waveform; the warnings of the\n"
    "list checks; and the totals. The page needs nothing but itself.\n"
    "REPORT.html may be - for standard output. \"--\" ends the options.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

report_page::MadeFile Examine(const report_rows::ListRow& row) {
  report_page::MadeFile file;
  if (row.madeName.empty()) return file;
  std::string bytes, why;
  switch (common::ReadInput(row.madePath, preview::kMaxFileBytes, &bytes, &why)) {
    case common::ReadResult::kOk:
      break;
    case common::ReadResult::kTooLong:
      file.problem = "longer than any driver file";
      return file;
    case common::ReadResult::kFailed:
      file.problem = common::Exists(row.madePath)
                         ? "cannot be read: " + why
                         : "missing: instlist has not made it, or failed to";
      return file;
  }
  file.present = true;
  file.size = bytes.size();
  if (row.kind == "qps") {
    file.noPreview = "QPS files are not rendered";
    return file;
  }
  preview::Rendered rendered;
  if (!preview::Render(bytes, row.madeName, {}, &rendered, &file.noPreview)) {
    return file;
  }
  if (rendered.kind == preview::FileKind::kQsm) {
    file.hasSampleHeader = true;
    file.rateField = rendered.header.rate;
    file.sampleCount = rendered.header.count;
    file.playedRate = rendered.playedRate;
  }
  file.preview = std::move(rendered.samples);
  file.hasPreview = true;
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::RefuseUnusableArguments(kProgram, argc, argv, kExitUsage)) {
    return refused;
  }
  std::vector<std::string> operands;
  const int answered = common::ReadOperands(kProgram, argc, argv, kHelp, kUsage,
                                            4, kExitUsage, &operands);
  if (answered >= 0) return answered;
  const RunState state = BuildRunState({operands[0], operands[1], operands[2]});
  const std::string& reportPath = operands[3];
  common::Failure failure;
  if (common::WouldDestroy(reportPath, {platform::NativePath(state.listPath)},
                           common::Dash::kStandardStream, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  report_page::Page page;
  page.listPath = state.listPath;
  page.outDir = state.outDir;
  std::string why;
  if (!report_rows::ReadRows(state, &page.rows, &why)) {
    return common::ReportFailure(kProgram,
                                 {state.listPath, "cannot read the list: " + why});
  }
  for (const report_rows::ListRow& row : page.rows) {
    page.files.push_back(Examine(row));
  }
  if (!common::WriteNamedOutput(reportPath, report_page::Html(page), &why)) {
    return common::ReportFailure(kProgram, {reportPath, why});
  }
  return 0;
}
