// instdeps LIST OUTDIR BASEDIR DEPFILE: writes the dependency file of the
// instlist run with the arguments LIST OUTDIR BASEDIR, so make, Ninja or
// CMake run instlist again exactly when something it reads or starts has
// changed.
#include <cstdio>
#include <string>
#include <vector>

#include "dependencies.h"
#include "depfile.h"
#include "file_identity.h"
#include "messages.h"
#include "output_file.h"
#include "process.h"
#include "run_state.h"

namespace {

constexpr const char* kProgram = "instdeps";
constexpr const char* kUsage = "instdeps LIST OUTDIR BASEDIR DEPFILE";

const char kHelp[] =
    "usage: instdeps LIST OUTDIR BASEDIR DEPFILE\n"
    "Writes to DEPFILE the dependency file of the run\n"
    "  instlist LIST OUTDIR BASEDIR\n"
    "in the current directory: the pointer list BASEDIR\\OUTDIR\\quavilist.68k\n"
    "as the target, and as its prerequisites the list, every source file its\n"
    "lines read and the converters under tool\\ that they start. make, Ninja\n"
    "and CMake (DEPFILE) read it.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

int Fail(const std::string& file, const std::string& what) {
  common::ReportFailure(kProgram, {file, what});
  return 1;
}

// Writes `text` to standard output; false when it could not be written.
bool Print(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      if (!Print(kHelp)) return Fail("standard output", "cannot write");
      return 0;
    } else if (options && arg == "--version") {
      if (!Print(std::string(kProgram) + " " + QUAVI_VERSION + "\n")) {
        return Fail("standard output", "cannot write");
      }
      return 0;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      common::ReportUsage(kUsage);
      return 2;
    } else {
      operands.push_back(arg);
    }
  }
  if (operands.size() != 4) {
    common::ReportUsage(kUsage);
    return 2;
  }
  const RunState state = BuildRunState({operands[0], operands[1], operands[2]});
  const std::string& depfilePath = operands[3];

  dependencies::RunFiles files;
  std::string why;
  if (!dependencies::CollectRunFiles(state, &files, &why)) {
    return Fail(state.listPath, "cannot read the list: " + why);
  }
  common::Failure failure;
  if (common::WouldDestroy(depfilePath, files.inputs, common::Dash::kFile,
                           &failure)) {
    return Fail(failure.file, failure.what);
  }
  std::string text;
  if (!depfile::Format(files.target, files.inputs, files.made, &text, &why)) {
    return Fail(state.listPath, why);
  }
  if (!common::WriteWholeOutput(depfilePath, text, &why)) {
    return Fail(depfilePath, why);
  }
  return 0;
}
