// instlist: turns a text list of instruments into the sound driver's files
// and writes the pointer list quavilist.68k that embeds them.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "console.h"
#include "conversion.h"
#include "file_identity.h"
#include "file_stamp.h"
#include "files.h"
#include "kinds.h"
#include "label_check.h"
#include "line_io.h"
#include "list_encoding.h"
#include "list_fields.h"
#include "list_reader.h"
#include "path_parts.h"
#include "pointer_list.h"
#include "process.h"
#include "program_start.h"
#include "run_state.h"

namespace {

constexpr const char* kHelp =
    "usage: instlist LIST OUTDIR BASEDIR\n"
    "Converts or copies every instrument that the list LIST names, from the\n"
    "source files in BASEDIR into the directory OUTDIR, which it creates inside\n"
    "BASEDIR (BASEDIR\\OUTDIR), and writes there the pointer list quavilist.68k\n"
    "that declares and embeds them. The converters are started from "
    QUAVI_TOOL_DIRECTORY " in\n"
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
// line ends gets one warning, seen at its first line. When the encoding
// cost the list an instrument, the run fails. True when warned.
bool WarnOfEncoding(RunState* state, const std::string& firstLine,
                    bool endedAtLf) {
  const std::string warning =
      list_encoding::EncodingWarning(firstLine, endedAtLf);
  if (warning.empty()) return false;
  ReportWarning(state->listPath, warning);
  if (list_encoding::CostsAnInstrument(firstLine, endedAtLf)) {
    state->failed = true;
  }
  return true;
}

// Why an output directory could not be made, with what the user may not
// expect: only its last level is made, so a missing parent is named.
std::string WhyNoOutputDirectory(const std::string& outDir,
                                 const std::string& why) {
  const size_t last = outDir.rfind('\\');
  if (last == std::string::npos || last == 0) return why;
  const std::string parent = outDir.substr(0, last);
  if (platform::StampFile(parent).exists) return why;
  return why + " (only its last level is made, and " + parent +
         " does not exist)";
}

// True when the line's work is more than taking its index: a line of a
// known kind, or one whose kind word is plainly mistyped, which is reported.
// That report is left out for the first line of a list in an odd encoding,
// whose warning already says why it matched nothing.
bool HasWork(std::string_view kind, bool encodingWarned) {
  return kinds::IsKnownKind(kind) ||
         (!encodingWarned && !kinds::ResembledKind(kind).empty());
}

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  common::PrepareProcess("instlist");
  if (const int refused = common::RefuseUnusableArguments("instlist", argc, argv, 1)) {
    return refused;
  }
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

  // sox dithers with a fresh random seed in every run unless asked to repeat
  // itself: with -R one list gives the same files every time, so a build is
  // reproducible and an unchanged sample does not look changed.
  platform::DefaultForStartedPrograms("SOX_OPTS", "-R");

  RunState state = BuildRunState(args);
  platform::WriteConsoleLine(state.baseDir);

  // A list that cannot be opened changes nothing: no directory is made and
  // an earlier pointer list stays as it was.
  FILE* list = platform::OpenForReading(state.listPath, &why);
  if (list == nullptr) {
    ReportFailure(&state, "cannot open list " + state.listPath, why);
    platform::FlushConsole();
    return 1;
  }

  // The pointer list written over the list it is made from would destroy
  // the list: refused before anything is written.
  const std::string pointerListPath = PointerListPath(state);
  common::Failure sameFile;
  if (common::WouldDestroy(platform::NativePath(pointerListPath),
                           {platform::NativePath(state.listPath)},
                           common::Dash::kFile, &sameFile)) {
    ReportFailure(&state, sameFile.file, sameFile.what);
    std::fclose(list);
    platform::FlushConsole();
    return 1;
  }

  if (!platform::MakeDirectory(state.outDir, &why)) {
    ReportFailure(&state, "cannot create output directory " + state.outDir,
                  WhyNoOutputDirectory(state.outDir, why));
  }

  pointer_list::PointerListFile pointerList;
  if (!pointerList.Open(pointerListPath, &why)) {
    ReportFailure(&state, "cannot create " + pointerListPath, why);
  }
  pointerList.WriteLine(pointer_list::HeaderLine(state.listPath));

  // One line and one set of its values, reused from line to line.
  list_reader::ListReader reader(list);
  std::string line;
  list_fields::LineFields fields;
  SystemLineIo io;
  bool encodingWarned = false;
  while (reader.ReadLine(&line)) {
    // A line too long was reported by the reader and is skipped: the
    // instrument it meant is missing, so the run fails.
    if (reader.Skipped()) state.failed = true;
    if (state.lineIndex == 0) {
      encodingWarned = WarnOfEncoding(&state, line, reader.EndedAtLf());
    }
    // Any other line only takes its index.
    if (HasWork(list_fields::FirstFieldView(line),
                encodingWarned && state.lineIndex == 0)) {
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

  // The pointer list is written as it always was; labels the assembler will
  // refuse are pointed out before it says so less plainly.
  for (const label_check::LabelWarning& warning :
       label_check::LabelWarnings(state.includeBlocks)) {
    ReportWarning(warning.what, warning.warning);
  }
  pointerList.Finish(state.includeBlocks);
  if (!pointerList.Close(&why)) {
    ReportFailure(&state, "cannot write " + pointerListPath, why);
  }
  std::fclose(list);
  platform::FlushConsole();
  // Console text that was lost is reported once, at the end: the run itself
  // went on without it.
  const std::string consoleError = platform::ConsoleWriteError();
  if (!consoleError.empty()) {
    ReportFailure(&state, "cannot write to standard output", consoleError);
  }
  return state.failed ? 1 : 0;
}
