#include "run.h"

#include "conversion.h"
#include "kinds.h"
#include "line_judgement.h"
#include "list_fields.h"
#include "path_parts.h"
#include "pointer_list.h"
#include "run_state.h"

namespace run {

const char kHelp[] =
    "usage: instlist LIST OUTDIR BASEDIR\n"
    "Converts or copies every instrument that the list LIST names, from the\n"
    "source files in BASEDIR into the directory OUTDIR, which it creates inside\n"
    "BASEDIR (BASEDIR\\OUTDIR), and writes there the pointer list quavilist.68k\n"
    "that declares and embeds them. The converters are started from "
    QUAVI_TOOL_DIRECTORY " in\n"
    "the current directory.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

namespace {

// The console lines of a call without arguments.
const char* const kUsageLines[] = {
    "USAGE: <infile> <outdir>",
    "",
    "all files have to be in the instrument list file's dir.",
};

// How long the usage stays on a console window that closes behind it.
constexpr int kUsageWaitMs = 1000;

// The option that the only argument is, as common::SoleOptionOf reads it.
common::SoleOption SoleOptionOf(const std::vector<std::string>& args) {
  if (args.size() != 1) return common::SoleOption::kNone;
  char* argv[] = {nullptr, const_cast<char*>(args[0].c_str()), nullptr};
  return common::SoleOptionOf(2, argv);
}

// The run's progress and the world it acts through.
struct Progress {
  const RunWorld& world;
  RunState state;

  void Fail(const common::Error& error) {
    world.console.Report(error);
    state.failed = true;
  }

  // The exit status, once the console lines are out. Console text that was
  // lost is reported once, at the end: the run itself went on without it.
  int Finish() {
    world.console.Flush();
    const std::string consoleError = world.console.WriteError();
    if (!consoleError.empty()) {
      Fail(common::Error("standard output", common::kCannotWrite, consoleError));
    }
    return state.failed ? 1 : 0;
  }
};

// Why an output directory could not be made, with what the user may not
// expect: only its last level is made, so a missing parent is named.
std::string WhyNoOutputDirectory(RunFiles& files, const std::string& outDir,
                                 const std::string& why) {
  const size_t last = outDir.rfind('\\');
  if (last == std::string::npos || last == 0) return why;
  const std::string parent = outDir.substr(0, last);
  if (files.Stamp(parent).exists) return why;
  return why + " (only its last level is made, and " + parent +
         " does not exist)";
}

// The pointer list being written, or nothing when it could not be created
// (its text is then dropped).
struct PointerListText {
  std::unique_ptr<TextOutput> output;

  void WriteText(std::string_view text) {
    if (output != nullptr) output->Write(text);
  }
  void WriteLine(const std::string& line) {
    WriteText(line);
    WriteText("\r\n");
  }
};

// Reads the list's lines and does each one's work, writing its entry into
// the pointer list.
void HandleLines(Progress* run, list_reader::ListReader* reader,
                 PointerListText* pointerList) {
  RunState& state = run->state;
  std::string line;
  LineIo io(run->world.console, run->world.programs, run->world.files,
            run->world.scratch);
  line_judgement::SystemSourceLooks looks;
  while (reader->ReadLine(&line)) {
    // A line too long is skipped: the instrument it meant is missing, so
    // the run fails.
    if (reader->Skipped()) {
      run->Fail(common::Error("list line " + std::to_string(reader->LineNumber()),
                              list_reader::LongLineReason(reader->MaxLineBytes()),
                              ""));
    }
    const line_judgement::Verdict verdict = line_judgement::JudgeLine(
        line, state.lineIndex, reader->EndedAtLf(), state, &looks);
    conversion::ReportFindings(verdict.findings, &state, &io);
    // A line of no kind word only takes its index.
    if (verdict.kind != kinds::Kind::kNone) {
      const std::string entryLine = conversion::ConvertLine(
          {&state, line, verdict.fields, &io, verdict.Stops(),
           verdict.soxSamples});
      if (!entryLine.empty()) pointerList->WriteLine(entryLine);
    }
    ++state.lineIndex;
  }
}

// The run once its three arguments are there.
int RunList(const std::vector<std::string>& args, const RunWorld& world) {
  Progress run{world, BuildRunState(args)};
  RunState& state = run.state;
  world.console.Print(state.baseDir);

  // A list or an output directory named after a device (on Windows) is
  // refused before anything is opened or made.
  common::Error device;
  if (world.files.RefuseDeviceName(state.listPath, &device) ||
      world.files.RefuseDeviceName(state.outDir, &device)) {
    run.Fail(device);
    return run.Finish();
  }

  // A list that cannot be opened, or that gives nothing at its first read
  // (a directory, a read error), changes nothing: no directory is made and
  // an earlier pointer list stays as it was.
  std::string why;
  const std::unique_ptr<list_reader::ListSource> list =
      world.files.OpenList(state.listPath, &why);
  if (list == nullptr) {
    run.Fail(common::Error(state.listPath, common::kCannotOpen, why));
    return run.Finish();
  }
  list_reader::ListReader reader(list.get());
  if (reader.AtEnd() && reader.Failed()) {
    run.Fail(common::Error(state.listPath, common::kCannotRead, reader.Why()));
    return run.Finish();
  }

  // The pointer list written over the list it is made from would destroy
  // the list: refused before anything is written.
  const std::string pointerListPath = PointerListPath(state);
  common::Error sameFile;
  if (world.files.WouldDestroy(pointerListPath, state.listPath, &sameFile)) {
    run.Fail(sameFile);
    return run.Finish();
  }

  if (!world.files.MakeDirectory(state.outDir, &why)) {
    run.Fail(common::Error(state.outDir, common::kCannotCreate,
                           WhyNoOutputDirectory(world.files, state.outDir, why)));
  }

  PointerListText pointerList;
  pointerList.output = world.files.CreateOutput(pointerListPath, &why);
  if (pointerList.output == nullptr) {
    run.Fail(common::Error(pointerListPath, common::kCannotCreate, why));
  }
  pointerList.WriteLine(pointer_list::HeaderLine(state.listPath));

  HandleLines(&run, &reader, &pointerList);

  // A list that failed part-way has lost its later lines: a pointer list
  // without them would embed the wrong instruments, so the earlier one stays.
  if (reader.Failed()) {
    pointerList.output.reset();
    run.Fail(common::Error(state.listPath, common::kCannotRead,
                           reader.Why() + " (" + pointerListPath +
                               " is left as it was)"));
    return run.Finish();
  }

  // The pointer list is written as it always was; labels the assembler will
  // refuse are pointed out before it says so less plainly.
  for (const line_judgement::Finding& finding :
       line_judgement::LabelFindings(state.includeBlocks)) {
    world.console.Warn(finding.what, finding.why);
  }
  pointerList.WriteText(pointer_list::EndText());
  for (const pointer_list::IncludeBlock& block : state.includeBlocks) {
    pointerList.WriteText(pointer_list::IncludeBlockText(block));
  }
  if (pointerList.output != nullptr && !pointerList.output->Close(&why)) {
    run.Fail(common::Error(pointerListPath, common::kCannotWrite, why));
  }
  return run.Finish();
}

}  // namespace

std::string MissingArguments(const std::vector<std::string>& args) {
  static const char* const kNames[] = {"LIST", "OUTDIR", "BASEDIR"};
  const size_t given = args.size() < 3 ? args.size() : 3;
  std::string missing;
  for (size_t n = given; n < 3; ++n) {
    if (!missing.empty()) missing += n == 2 ? " and " : ", ";
    missing += kNames[n];
  }
  return missing;
}

int Run(const std::vector<std::string>& args, const RunWorld& world) {
  // An option only as the sole argument, and only when no list has its name.
  const common::SoleOption option = SoleOptionOf(args);
  if (option != common::SoleOption::kNone && !world.files.Exists(args[0])) {
    return world.console.AnswerOption(option, args[0], kHelp);
  }
  world.console.Print("Simple quavi instrument list parser v1.1");

  // The usage names two arguments of three; a call that lacks any is told
  // which, and where they are explained. Without arguments the usage stays
  // on the screen and the status is 0: a double-click on Windows shows it.
  // A run that lacks an argument would build its paths from empty texts and
  // make the output directory at the root of the drive: it does nothing.
  const std::string missing = MissingArguments(args);
  const bool usage = IsUsageCall(args);
  if (usage) {
    for (const char* line : kUsageLines) world.console.Print(line);
  }
  if (!missing.empty()) {
    world.console.Report(common::Error(
        "command line",
        "missing " + missing + " (instlist --help says what they mean)", ""));
  }
  if (usage) {
    world.console.Flush();
    world.console.WaitForKey(kUsageWaitMs);
    return 0;
  }
  if (!missing.empty()) {
    world.console.Flush();
    return 1;
  }
  return RunList(args, world);
}

}  // namespace run
