#include "conversion.h"

#include <algorithm>
#include <iterator>

#include "command_line.h"
#include "platform.h"

namespace conversion {

namespace {

const char kScratchFile[] = "tmp.raw";

// The line being handled, for its work and its failure reports.
struct LineJob {
  RunState* state;
  const std::string& line;
  const list_fields::LineFields& fields;
  pointer_list::PointerListFile* pointerList;

  void Report(const std::string& what, const std::string& why) const {
    ReportFailure(state,
                  "list line " + std::to_string(state->lineIndex + 1) + " (" +
                      fields.kind + "): " + what,
                  why);
  }
};

std::string InDir(const std::string& dir, const std::string& name) {
  return dir + "\\" + name;
}

std::string InQuotes(const std::string& path) { return "\"" + path + "\""; }

// Fills the line's slot in the include section with its label and the
// quoted path of `producedName` under the include directory (each line fills
// it once at most); returns the path of `producedName` in the output
// directory, without quote marks.
std::string FillSlots(const LineJob& job, const std::string& producedName) {
  RunState& state = *job.state;
  state.includeBlocks.push_back(
      {job.fields.label, InQuotes(InDir(state.includeDir, producedName))});
  return InDir(state.outDir, producedName);
}

// Prints `commandLine`, starts it and waits for it; reports a program that
// does not start, fails, or leaves no file at `mustLeave`.
void RunCommand(const LineJob& job, const std::string& commandLine,
                const std::string& mustLeave) {
  platform::WriteConsoleLine(commandLine);
  platform::FlushConsole();
  const platform::RunResult result = platform::RunProgram(commandLine);
  const std::vector<std::string> args = command_line::Split(commandLine);
  const std::string program = args.empty() ? commandLine : args[0];
  if (!result.started) {
    job.Report("cannot start " + program, result.why);
  } else if (!result.exited) {
    job.Report(program + " did not finish", result.why);
  } else if (result.exitCode != 0) {
    job.Report(program + " failed",
               "exit status " + std::to_string(result.exitCode));
  } else if (!platform::FileExists(mustLeave)) {
    job.Report(program + " left no output", mustLeave + " is missing");
  }
}

// The last step of every converted or copied line.
void WriteEntryLine(const LineJob& job) {
  job.pointerList->WriteLine(
      pointer_list::EntryLine(job.fields.label, job.state->lineIndex));
}

// The fourth field decides whether the rate goes to the sample converter:
// only an exact "v1" leaves it out.
std::string RateTail(const std::string& rate, const std::string& variant) {
  std::string tail;
  if (variant != "v1") tail = ' ' + command_line::Bare(rate);
  return tail;
}

void ConvertFm(const LineJob& job, const std::string& program) {
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qfm");
  RunCommand(job, FmCommandLine(program, job.fields.sourcePath, outputPath),
             outputPath);
  WriteEntryLine(job);
}

void ConvertWav(const LineJob& job) {
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  std::string why;
  if (!platform::DeleteFileIfPresent(kScratchFile, &why)) {
    job.Report(std::string("cannot delete ") + kScratchFile, why);
  }
  RunCommand(job, SoxCommandLine(job.fields.sourcePath, rate), kScratchFile);
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qsm");
  RunCommand(job, PcmCommandLine(kScratchFile, outputPath, rate, variant),
             outputPath);
  WriteEntryLine(job);
}

void ConvertPcm(const LineJob& job) {
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qsm");
  RunCommand(job,
             PcmCommandLine(command_line::Quoted(job.fields.sourcePath),
                            outputPath, rate, variant),
             outputPath);
  WriteEntryLine(job);
}

// qsm, qps and qfm files already have the driver's format: copied unchanged.
void CopyReadyMade(const LineJob& job, const std::string& consoleLine) {
  const std::string target = FillSlots(job, job.fields.sourceName);
  std::string why;
  if (!platform::CopyFileOver(job.fields.sourcePath, target, &why)) {
    job.Report("cannot copy " + job.fields.sourcePath + " to " + target, why);
  }
  platform::WriteConsoleLine(consoleLine);
  WriteEntryLine(job);
}

}  // namespace

std::string FmCommandLine(const std::string& program,
                          const std::string& sourcePath,
                          const std::string& outputPath) {
  return program + " " + command_line::Quoted(sourcePath) + " " +
         command_line::Quoted(outputPath);
}

std::string SoxCommandLine(const std::string& sourcePath,
                           const std::string& rate) {
  return "tool\\sox " + command_line::Quoted(sourcePath) +
         " -G -e unsigned -b 8 tmp.raw channels 1 rate -v " +
         command_line::Bare(rate);
}

std::string PcmCommandLine(const std::string& inputArgument,
                           const std::string& outputPath,
                           const std::string& rate,
                           const std::string& variant) {
  return "tool\\pcm2qsm " + inputArgument + " " +
         command_line::Quoted(outputPath) + RateTail(rate, variant);
}

bool IsKnownKind(std::string_view kind) {
  static const std::string_view kKinds[] = {"vgi", "nul", "wav", "qsm",
                                            "pcm", "tfi", "qps", "qfm"};
  return std::find(std::begin(kKinds), std::end(kKinds), kind) !=
         std::end(kKinds);
}

void ConvertLine(RunState* state, const std::string& line,
                 const list_fields::LineFields& fields,
                 pointer_list::PointerListFile* pointerList) {
  const LineJob job{state, line, fields, pointerList};
  // The same kind words as IsKnownKind's.
  const std::string_view kind = fields.kind;
  if (kind == "vgi") {
    ConvertFm(job, "tool\\vgi2qfm");
  } else if (kind == "nul") {
    platform::WriteConsoleLine("NULL INSTRUMENT...");
    pointerList->WriteLine(pointer_list::EmptyEntryLine(state->lineIndex));
  } else if (kind == "wav") {
    ConvertWav(job);
  } else if (kind == "qsm") {
    CopyReadyMade(job, "QSM File " + fields.sourcePath);
  } else if (kind == "pcm") {
    ConvertPcm(job);
  } else if (kind == "tfi") {
    ConvertFm(job, "tool\\tfi2qfm");
  } else if (kind == "qps") {
    CopyReadyMade(job, "QPS File " + fields.sourcePath);
  } else if (kind == "qfm") {
    CopyReadyMade(job, "QFM File " + InQuotes(InDir(state->outDir,
                                                    fields.sourceName)));
  }
  // Any other kind, the empty one included, is passed over in silence.
}

}  // namespace conversion
