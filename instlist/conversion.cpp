#include "conversion.h"

#include <initializer_list>
#include <utility>

#include "command_line.h"
#include "code_page.h"
#include "console.h"
#include "device_name.h"
#include "file_stamp.h"
#include "files.h"
#include "program_start.h"
#include "output_check.h"
#include "scratch_lock.h"

namespace conversion {

namespace {

const char kScratchFile[] = "tmp.raw";
// Held from deleting tmp.raw until pcm2qsm has read it, so that other runs
// in the same current directory wait (see scratch_lock.h).
const char kScratchLockFile[] = "tmp.raw.lock";

// The programs the kinds start.
constexpr std::string_view kSox = "tool\\sox";
constexpr std::string_view kPcm2qsm = "tool\\pcm2qsm";
constexpr std::string_view kVgi2qfm = "tool\\vgi2qfm";
constexpr std::string_view kTfi2qfm = "tool\\tfi2qfm";

// The lead bytes of the code page in which started programs read their
// command lines, looked up once.
const command_line::LeadBytes& CodePage() {
  static const command_line::LeadBytes leadBytes =
      platform::CodePageLeadBytes();
  return leadBytes;
}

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

// A value that a line hands to a program or to the file system, and what it
// is, for the report.
struct PassedValue {
  const char* role;
  const std::string& text;
  bool isPath = true;  // a path: on Windows it must not name a device
};

// True when every value reaches its program or the file system exactly as it
// is; else reports the first that would not, as `nothingDone` for the line.
// The system ends a string at a NUL byte, so a value holding one would name
// something else; a value that ends inside a two-byte character would take
// the quote mark or blank after it into that character. On Windows a path
// whose last component is a reserved device name (nul.qsm, CON) would reach
// the device, not a file.
bool CanPass(const LineJob& job, const std::string& nothingDone,
             std::initializer_list<PassedValue> values) {
  for (const PassedValue& value : values) {
    std::string fault;
    common::Failure device;
    if (value.text.find('\0') != std::string::npos) {
      fault = "holds a NUL byte";
    } else if (command_line::EndsInLeadByte(value.text, CodePage())) {
      fault = "ends inside a two-byte character";
    } else if (value.isPath && common::RefuseDeviceName(value.text, &device)) {
      fault = value.text + " " + device.what;
    }
    if (!fault.empty()) {
      job.Report(nothingDone, std::string("the ") + value.role + " " + fault);
      return false;
    }
  }
  return true;
}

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

// Prints `commandLine`; when `start`, starts it and waits for it, and
// reports a program that does not start, fails, or leaves no file at
// `mustLeave`: none there, or the one that was there before, unwritten
// (see output_check.h).
void RunCommand(const LineJob& job, const std::string& commandLine,
                const std::string& mustLeave, bool start) {
  platform::WriteConsoleLine(commandLine);
  if (!start) return;
  platform::FlushConsole();
  const output_check::Watch watch = output_check::WatchOutput(mustLeave);
  const platform::RunResult result = platform::RunProgram(commandLine);
  const output_check::Verdict verdict =
      output_check::Judge(watch, platform::StampFile(mustLeave));
  if (verdict.restoreTime) output_check::RestoreTime(mustLeave, watch.original);
  const std::vector<std::string> args =
      command_line::Split(commandLine, CodePage());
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
  } else if (!verdict.written) {
    job.Report(program + " left no output", mustLeave + " was not written");
  }
}

// The last step of every converted or copied line.
void WriteEntryLine(const LineJob& job) {
  job.pointerList->WriteLine(
      pointer_list::EntryLine(job.fields.label, job.state->lineIndex));
}

// The fourth field decides whether the rate goes to the sample converter:
// only an exact "v1" leaves it out.
bool RatePassed(const std::string& variant) { return variant != "v1"; }

std::string RateTail(const std::string& rate, const std::string& variant,
                     const command_line::LeadBytes& leadBytes) {
  std::string tail;
  if (RatePassed(variant)) tail = ' ' + command_line::Bare(rate, leadBytes);
  return tail;
}

void ConvertFm(const LineJob& job, std::string_view programName) {
  const std::string program(programName);
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qfm");
  const bool start = CanPass(job, "nothing started",
                             {{"source path", sourcePath},
                              {"output path", outputPath}});
  RunCommand(job, FmCommandLine(program, sourcePath, outputPath, CodePage()),
             outputPath, start);
  WriteEntryLine(job);
}

void ConvertWav(const LineJob& job) {
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qsm");
  // sox always gets the rate.
  bool start = CanPass(job, "nothing started",
                       {{"source path", sourcePath},
                        {"rate", rate, false},
                        {"output path", outputPath}});
  std::string why;
  // Without the lock the pair still runs, as it would alone.
  platform::ScratchLock lock;
  if (start && !platform::LockScratch(kScratchLockFile, &lock, &why)) {
    job.Report(std::string("cannot lock ") + kScratchLockFile, why);
  }
  // A tmp.raw that stays (read-only, or held open by another program) would
  // hand pcm2qsm an earlier line's samples whenever sox fails: neither runs.
  if (start && !platform::DeleteFileIfPresent(kScratchFile, &why)) {
    job.Report(std::string("cannot delete ") + kScratchFile + ", nothing started",
               why);
    start = false;
  }
  RunCommand(job, SoxCommandLine(sourcePath, rate, CodePage()), kScratchFile,
             start);
  RunCommand(job,
             PcmCommandLine(kScratchFile, outputPath, rate, variant, CodePage()),
             outputPath, start);
  platform::UnlockScratch(&lock);
  WriteEntryLine(job);
}

void ConvertPcm(const LineJob& job) {
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qsm");
  const std::string passedRate = RatePassed(variant) ? rate : std::string();
  const bool start = CanPass(job, "nothing started",
                             {{"source path", sourcePath},
                              {"output path", outputPath},
                              {"rate", passedRate, false}});
  RunCommand(job,
             PcmCommandLine(command_line::Quoted(sourcePath, CodePage()),
                            outputPath, rate, variant, CodePage()),
             outputPath, start);
  WriteEntryLine(job);
}

// qsm, qps and qfm files already have the driver's format: copied unchanged.
void CopyReadyMade(const LineJob& job, const std::string& consoleLine) {
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string target = FillSlots(job, job.fields.sourceName);
  std::string why;
  if (CanPass(job, "nothing copied",
              {{"source path", sourcePath}, {"target path", target}}) &&
      !platform::CopyFileOver(sourcePath, target, &why)) {
    job.Report("cannot copy " + sourcePath + " to " + target, why);
  }
  platform::WriteConsoleLine(consoleLine);
  WriteEntryLine(job);
}


}  // namespace

std::string FmCommandLine(const std::string& program,
                          const std::string& sourcePath,
                          const std::string& outputPath,
                          const command_line::LeadBytes& leadBytes) {
  return program + " " + command_line::Quoted(sourcePath, leadBytes) + " " +
         command_line::Quoted(outputPath, leadBytes);
}

std::string SoxCommandLine(const std::string& sourcePath,
                           const std::string& rate,
                           const command_line::LeadBytes& leadBytes) {
  return std::string(kSox) + " " + command_line::Quoted(sourcePath, leadBytes) +
         " -G -e unsigned -b 8 tmp.raw channels 1 rate -v " +
         command_line::Bare(rate, leadBytes);
}

std::string PcmCommandLine(const std::string& inputArgument,
                           const std::string& outputPath,
                           const std::string& rate,
                           const std::string& variant,
                           const command_line::LeadBytes& leadBytes) {
  return std::string(kPcm2qsm) + " " + inputArgument + " " +
         command_line::Quoted(outputPath, leadBytes) +
         RateTail(rate, variant, leadBytes);
}

const KindWork& WorkOfKind(std::string_view kind) {
  // The kind words in the order they are compared; at most one is equal.
  static const std::pair<std::string_view, KindWork> kKinds[] = {
      {"vgi", {Branch::kConvertFm, true, {kVgi2qfm}}},
      {"nul", {Branch::kEmptyEntry, false, {}}},
      {"wav", {Branch::kConvertWav, true, {kSox, kPcm2qsm}}},
      {"qsm", {Branch::kCopy, true, {}}},
      {"pcm", {Branch::kConvertPcm, true, {kPcm2qsm}}},
      {"tfi", {Branch::kConvertFm, true, {kTfi2qfm}}},
      {"qps", {Branch::kCopy, true, {}}},
      {"qfm", {Branch::kCopy, true, {}}},
  };
  static const KindWork kNothing;
  for (const auto& [word, work] : kKinds) {
    if (word == kind) return work;
  }
  return kNothing;
}

bool IsKnownKind(std::string_view kind) {
  return WorkOfKind(kind).branch != Branch::kNone;
}

void ConvertLine(RunState* state, const std::string& line,
                 const list_fields::LineFields& fields,
                 pointer_list::PointerListFile* pointerList) {
  const LineJob job{state, line, fields, pointerList};
  const KindWork& work = WorkOfKind(fields.kind);
  switch (work.branch) {
    case Branch::kConvertFm:
      ConvertFm(job, work.programs[0]);
      break;
    case Branch::kEmptyEntry:
      platform::WriteConsoleLine("NULL INSTRUMENT...");
      pointerList->WriteLine(pointer_list::EmptyEntryLine(state->lineIndex));
      break;
    case Branch::kConvertWav:
      ConvertWav(job);
      break;
    case Branch::kConvertPcm:
      ConvertPcm(job);
      break;
    case Branch::kCopy:
      // A qfm line shows the output path, qsm and qps lines the source.
      if (fields.kind == "qfm") {
        CopyReadyMade(job, "QFM File " + InQuotes(InDir(state->outDir,
                                                        fields.sourceName)));
      } else {
        CopyReadyMade(job, (fields.kind == "qsm" ? "QSM File " : "QPS File ") +
                               fields.sourcePath);
      }
      break;
    case Branch::kNone:
      // Any other kind, the empty one included, is passed over in silence.
      break;
  }
}

}  // namespace conversion
