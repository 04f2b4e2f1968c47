// instlist: turns a text list of instruments into the sound driver's files
// and writes the pointer list quavilist.68k that embeds them.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "command_help.h"
#include "console.h"
#include "conversion.h"
#include "file_identity.h"
#include "files.h"
#include "kinds.h"
#include "line_io.h"
#include "list_encoding.h"
#include "list_fields.h"
#include "list_reader.h"
#include "pointer_list.h"
#include "process.h"
#include "run_state.h"

namespace {

constexpr const char* kHelp =
    "usage: instlist LIST OUTDIR BASEDIR\n"
    "Converts or copies every instrument that the list LIST names, from the\n"
    "source files in BASEDIR into the directory OUTDIR, which it creates inside\n"
    "BASEDIR (BASEDIR\\OUTDIR), and writes there the pointer list quavilist.68k\n"
    "that declares and embeds them. The converters are started from tool\\ in\n"
    "the current directory.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

void ShowUsage() {
  platform::WriteConsoleLine("USAGE: <infile> <outdir>");
  platform::WriteConsoleLine("");
  platform::WriteConsoleLine(
      "all files have to be in the instrument list file's dir.");
  platform::FlushConsole();
  platform::WaitForKeyOrTimeout(1000);
}

// The list is read byte for byte whatever its encoding; a list that an
// editor saved as UTF-16, with a UTF-8 byte-order mark or with lone CRs as
// line ends gets one warning, seen at its first line.
void WarnOfEncoding(const RunState& state, const std::string& firstLine,
                    bool endedAtLf) {
  const std::string warning =
      list_encoding::EncodingWarning(firstLine, endedAtLf);
  if (!warning.empty()) ReportWarning(state.listPath, warning);
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  common::PrepareProcess("instlist");
  // An option only as the sole argument, and only when no list has its name.
  const common::SoleOption option = common::SoleOptionOf(argc, argv);
  if (option != common::SoleOption::kNone && !common::Exists(argv[1])) {
    return common::AnswerSoleOption("instlist", option, argv[1], kHelp, 1);
  }
  std::setlocale(LC_CTYPE, "");
  platform::WriteConsoleLine("Simple quavi instrument list parser v1.1");

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (IsUsageCall(args)) {
    ShowUsage();
    return 0;
  }

  RunState state = BuildRunState(args);
  platform::WriteConsoleLine(state.baseDir);

  if (!platform::MakeDirectory(state.outDir, &why)) {
    ReportFailure(&state, "cannot create output directory " + state.outDir,
                  why);
  }

  const std::string pointerListPath = PointerListPath(state);
  pointer_list::PointerListFile pointerList;
  if (!pointerList.Open(pointerListPath, &why)) {
    ReportFailure(&state, "cannot create " + pointerListPath, why);
  }
  pointerList.WriteLine(pointer_list::HeaderLine(state.listPath));

  FILE* list = platform::OpenForReading(state.listPath, &why);
  if (list == nullptr) {
    ReportFailure(&state, "cannot open list " + state.listPath, why);
  }

  // One line and one set of its values, reused from line to line.
  list_reader::ListReader reader(list);
  std::string line;
  list_fields::LineFields fields;
  SystemLineIo io;
  while (reader.ReadLine(&line)) {
    if (state.lineIndex == 0) WarnOfEncoding(state, line, reader.EndedAtLf());
    // A line of no known kind only takes its index.
    if (kinds::IsKnownKind(list_fields::FirstFieldView(line))) {
      list_fields::DeriveLine(line, state.baseDir, &fields);
      const std::string entryLine =
          conversion::ConvertLine({&state, line, fields, &io});
      if (!entryLine.empty()) pointerList.WriteLine(entryLine);
    }
    ++state.lineIndex;
  }
  if (reader.Failed()) {
    ReportFailure(&state, "cannot read list " + state.listPath, reader.Why());
  }

  pointerList.Finish(state.includeBlocks);
  if (!pointerList.Close(&why)) {
    ReportFailure(&state, "cannot write " + pointerListPath, why);
  }
  if (list != nullptr) std::fclose(list);
  platform::FlushConsole();
  // Console text that was lost is reported once, at the end: the run itself
  // went on without it.
  const std::string consoleError = platform::ConsoleWriteError();
  if (!consoleError.empty()) {
    ReportFailure(&state, "cannot write to standard output", consoleError);
  }
  return state.failed ? 1 : 0;
}
