#include "conversion.h"

#include <initializer_list>
#include <string_view>

#include "device_name.h"
#include "kinds.h"
#include "output_check.h"
#include "pointer_list.h"
#include "program_start.h"

namespace conversion {

namespace {

const char kScratchFile[] = "tmp.raw";
// Held from deleting tmp.raw until pcm2qsm has read it, so that other runs
// in the same current directory wait (see scratch_lock.h).
const char kScratchLockFile[] = "tmp.raw.lock";

// The lead bytes of the code page in which started programs read their
// command lines, looked up once.
const command_line::LeadBytes& CodePage() {
  static const command_line::LeadBytes leadBytes =
      platform::CodePageLeadBytes();
  return leadBytes;
}

// Reports a failure of the line, named by its number and kind.
void Report(const LineJob& job, const std::string& what,
            const std::string& why) {
  job.state->failed = true;
  job.io->Report("list line " + std::to_string(job.state->lineIndex + 1) +
                     " (" + job.fields.kind + "): " + what,
                 why);
}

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
      Report(job, nothingDone, std::string("the ") + value.role + " " + fault);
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
// reports a `program` that does not start, fails, or leaves no file at
// `mustLeave`: none there, or the one that was there before, unwritten
// (see output_check.h).
void RunCommand(const LineJob& job, std::string_view programName,
                const std::string& commandLine, const std::string& mustLeave,
                bool start) {
  LineIo& io = *job.io;
  io.Print(commandLine);
  if (!start) return;
  const output_check::Watch watch = output_check::WatchOutput(&io, mustLeave);
  const platform::RunResult result = io.Run(commandLine);
  const platform::FileStamp after = io.Stamp(mustLeave);
  const output_check::Verdict verdict = output_check::Judge(watch, after);
  if (verdict.restoreTime) {
    output_check::RestoreTime(&io, mustLeave, watch.original);
  }
  output_check::EndWatch(watch);
  const std::string program(programName);
  if (!result.started) {
    Report(job, "cannot start " + program, result.why);
  } else if (!result.exited) {
    Report(job, program + " did not finish", result.why);
  } else if (result.exitCode != 0) {
    Report(job, program + " failed",
           "exit status " + std::to_string(result.exitCode));
  } else if (!after.exists) {
    Report(job, program + " left no output", mustLeave + " is missing");
  } else if (!verdict.written) {
    Report(job, program + " left no output", mustLeave + " was not written");
  }
}

// The entry line of every converted or copied line.
std::string EntryLine(const LineJob& job) {
  return pointer_list::EntryLine(job.fields.label, job.state->lineIndex);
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

void ConvertFm(const LineJob& job, const kinds::KindWork& work) {
  const std::string program(work.programs[0]);
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string outputPath =
      FillSlots(job, list_fields::Stem(job.fields.sourceName) + ".qfm");
  const bool start = CanPass(job, "nothing started",
                             {{"source path", sourcePath},
                              {"output path", outputPath}});
  RunCommand(job, program,
             FmCommandLine(program, sourcePath, outputPath, CodePage()),
             outputPath, start);
}

void ConvertWav(const LineJob& job, const kinds::KindWork& work) {
  const std::string sox(work.programs[0]);
  const std::string pcm2qsm(work.programs[1]);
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
  if (start && !job.io->Lock(kScratchLockFile, &why)) {
    Report(job, std::string("cannot lock ") + kScratchLockFile, why);
  }
  // A tmp.raw that stays (read-only, or held open by another program) would
  // hand pcm2qsm an earlier line's samples whenever sox fails: neither runs.
  if (start && !job.io->Delete(kScratchFile, &why)) {
    Report(job, std::string("cannot delete ") + kScratchFile + ", nothing started",
           why);
    start = false;
  }
  RunCommand(job, sox, SoxCommandLine(sox, sourcePath, rate, CodePage()),
             kScratchFile, start);
  RunCommand(job, pcm2qsm,
             PcmCommandLine(pcm2qsm, kScratchFile, outputPath, rate, variant,
                            CodePage()),
             outputPath, start);
  job.io->Unlock();
}

void ConvertPcm(const LineJob& job, const kinds::KindWork& work) {
  const std::string program(work.programs[0]);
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
  RunCommand(job, program,
             PcmCommandLine(program, command_line::Quoted(sourcePath, CodePage()),
                            outputPath, rate, variant, CodePage()),
             outputPath, start);
}

// qsm, qps and qfm files already have the driver's format: copied unchanged.
void CopyReadyMade(const LineJob& job, const kinds::KindWork& work) {
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string target = FillSlots(job, job.fields.sourceName);
  std::string why;
  if (CanPass(job, "nothing copied",
              {{"source path", sourcePath}, {"target path", target}}) &&
      !job.io->Copy(sourcePath, target, &why)) {
    Report(job, "cannot copy " + sourcePath + " to " + target, why);
  }
  job.io->Print(std::string(work.copyText) +
                (work.copyShowsOutput ? InQuotes(target) : sourcePath));
}

}  // namespace

std::string FmCommandLine(const std::string& program,
                          const std::string& sourcePath,
                          const std::string& outputPath,
                          const command_line::LeadBytes& leadBytes) {
  return program + " " + command_line::Quoted(sourcePath, leadBytes) + " " +
         command_line::Quoted(outputPath, leadBytes);
}

std::string SoxCommandLine(const std::string& program,
                           const std::string& sourcePath,
                           const std::string& rate,
                           const command_line::LeadBytes& leadBytes) {
  return program + " " + command_line::Quoted(sourcePath, leadBytes) +
         " -G -e unsigned -b 8 " + kScratchFile + " channels 1 rate -v " +
         command_line::Bare(rate, leadBytes);
}

std::string PcmCommandLine(const std::string& program,
                           const std::string& inputArgument,
                           const std::string& outputPath,
                           const std::string& rate,
                           const std::string& variant,
                           const command_line::LeadBytes& leadBytes) {
  return program + " " + inputArgument + " " +
         command_line::Quoted(outputPath, leadBytes) +
         RateTail(rate, variant, leadBytes);
}

std::string ConvertLine(const LineJob& job) {
  const kinds::KindWork& work = kinds::WorkOfKind(job.fields.kind);
  switch (work.branch) {
    case kinds::Branch::kConvertFm:
      ConvertFm(job, work);
      break;
    case kinds::Branch::kEmptyEntry:
      job.io->Print("NULL INSTRUMENT...");
      return pointer_list::EmptyEntryLine(job.state->lineIndex);
    case kinds::Branch::kConvertWav:
      ConvertWav(job, work);
      break;
    case kinds::Branch::kConvertPcm:
      ConvertPcm(job, work);
      break;
    case kinds::Branch::kCopy:
      CopyReadyMade(job, work);
      break;
    case kinds::Branch::kNone:
      // Any other kind, the empty one included, is passed over in silence.
      return std::string();
  }
  return EntryLine(job);
}

}  // namespace conversion
