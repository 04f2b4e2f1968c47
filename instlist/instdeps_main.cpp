// instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE: writes the dependency file of the
// instlist run with the arguments LIST OUTDIR BASEDIR, so make, Ninja or
// CMake run instlist again exactly when something it reads or starts has
// changed.
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "dependencies.h"
#include "depfile.h"
#include "device_name.h"
#include "file_identity.h"
#include "line_judgement.h"
#include "messages.h"
#include "output_file.h"
#include "path_parts.h"
#include "process.h"
#include "run_state.h"

namespace {

constexpr const char* kProgram = "instdeps";
constexpr const char* kUsage = "instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE";
constexpr int kExitUsage = 2;

const char kHelp[] =
    "usage: instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE\n"
    "Writes to DEPFILE the dependency file of the run\n"
    "  instlist LIST OUTDIR BASEDIR\n"
    "in the current directory: the pointer list BASEDIR\\OUTDIR\\quavilist.68k\n"
    "as the target, and as its prerequisites the list, every source file its\n"
    "lines read and the converters under " QUAVI_TOOL_DIRECTORY
    " that they start. make, Ninja\n"
    "and CMake (DEPFILE) read it. \"--\" ends the options, for a name that\n"
    "starts with '-'. A name make or Ninja cannot read back exactly is\n"
    "refused (exit status 1) and DEPFILE is left as it was.\n"
    "  --cmake    DEPFILE goes to CMake (DEPFILE), which rewrites it for\n"
    "             Ninja: also refuse names holding '$' or '#'\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::RefuseUnusableArguments(kProgram, argc, argv, kExitUsage)) {
    return refused;
  }
  bool cmake = false;
  const std::vector<common::Option> options = {
      {"--cmake", &cmake, nullptr, nullptr}};
  common::CommandLine line;
  common::Error usage;
  if (!common::ReadCommandLine(kProgram, argc, argv, options, &line, &usage)) {
    common::ReportFailure(kProgram, usage);
    return kExitUsage;
  }
  if (line.info != common::InfoRequest::kNone) {
    return common::AnswerInfoRequest(kProgram, line.info, kHelp);
  }
  if (line.operands.size() != 4) {
    common::ReportUsage(kUsage);
    return kExitUsage;
  }
  const std::vector<std::string>& operands = line.operands;
  const depfile::Reader reader =
      cmake ? depfile::Reader::kCMake : depfile::Reader::kMakeOrNinja;
  const RunState state = BuildRunState({operands[0], operands[1], operands[2]});
  const std::string& depfilePath = operands[3];
  // On Windows a list, output directory or dependency file named after a
  // device is refused before anything is opened, as instlist refuses it.
  common::Error device;
  if (common::RefuseDeviceNames({state.listPath, state.outDir, depfilePath},
                                &device)) {
    return common::ReportFailure(kProgram, device);
  }

  dependencies::RunFiles files;
  common::Error failure;
  line_judgement::SystemSourceLooks looks;
  if (!dependencies::CollectRunFiles(state, &looks, reader, &files, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  if (common::WouldDestroy(depfilePath, files.inputs, common::Dash::kFile,
                           &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  // A list that fails instlist's run, or names a file that make or Ninja
  // (or CMake, with --cmake) would misread, gets no new dependency file: the earlier one stays.
  for (const line_judgement::Finding& refusal : files.refusals) {
    common::ReportError(kProgram, common::Error(refusal.what, "", refusal.why));
  }
  if (!files.refusals.empty()) return 1;
  std::string text, why;
  if (!depfile::Format(files.target, files.inputs, files.made, &text, &why,
                       reader)) {
    return common::ReportFailure(kProgram, common::Error(state.listPath, why, ""));
  }
  if (!common::WriteWholeOutput(depfilePath, text, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  return 0;
}
