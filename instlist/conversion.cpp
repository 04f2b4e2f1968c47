#include "conversion.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "device_name.h"
#include "kinds.h"
#include "list_encoding.h"
#include "messages.h"
#include "output_check.h"
#include "pointer_list.h"
#include "program_start.h"
#include "wav_length.h"

namespace conversion {

namespace {

const char kScratchFile[] = "tmp.raw";
// Held from deleting tmp.raw until pcm2qsm has read it, so that other runs
// in the same current directory wait (see scratch_lock.h).
const char kScratchLockFile[] = "tmp.raw.lock";
// The size of a WAV file's header with no sample after it.
const uint64_t kBareWavSize = 44;

// The lead bytes of the code page in which started programs read their
// command lines, looked up once.
const command_line::LeadBytes& CodePage() {
  static const command_line::LeadBytes leadBytes =
      platform::CodePageLeadBytes();
  return leadBytes;
}

// "list line N (kind)", which names the line in reports and warnings.
std::string LineName(const LineJob& job) {
  return "list line " + std::to_string(job.state->lineIndex + 1) + " (" +
         job.fields.kind + ")";
}

// Reports a failure of the line, named by its number and kind.
void Report(const LineJob& job, const std::string& what,
            const std::string& why) {
  job.state->failed = true;
  job.io->Report(common::Error(LineName(job), what, why));
}

// The fourth field decides whether the rate goes to the sample converter:
// only an exact "v1" leaves it out.
bool RatePassed(const std::string& variant) { return variant != "v1"; }

// For the report of a `path` from the list that was not found: when the
// list is UTF-8 and Windows reads names in another code page, says so.
std::string NotFoundHint(const LineJob& job, const std::string& path) {
  if (job.io->Stamp(path).exists) return std::string();
  const std::string hint =
      list_encoding::Utf8ListHint(job.line, job.io->AnsiCodePage());
  return hint.empty() ? hint : "; " + hint;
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
    common::Error device;
    if (value.text.find('\0') != std::string::npos) {
      fault = "holds a NUL byte";
    } else if (command_line::EndsInLeadByte(value.text, CodePage())) {
      fault = "ends inside a two-byte character";
    } else if (value.isPath && common::RefuseDeviceName(value.text, &device)) {
      fault = value.text + " " + device.whatFailed;
    }
    if (!fault.empty()) {
      Report(job, nothingDone, std::string("the ") + value.role + " " + fault);
      return false;
    }
  }
  return true;
}

// Fills the line's slot in the include section with its label and the
// quoted path under the include directory of the file the line makes (its
// name from the kind table; each line fills it once at most); returns that
// file's path in the output directory, without quote marks.
std::string FillSlots(const LineJob& job, const kinds::KindWork& work) {
  RunState& state = *job.state;
  const std::string producedName = kinds::MadeName(work, job.fields.sourceName);
  state.includeBlocks.push_back({job.fields.label,
                                 InQuotes(state.includeDir + "\\" + producedName),
                                 state.lineIndex});
  return InOutDir(state, producedName);
}

// How the converters are set up, told once a run with the first program
// that cannot start: the tool directory when it is missing, else sox when
// that is the program (it does not come with the converters). Empty when
// told already or nothing is known to tell.
std::string HowToolsAreSetUp(const LineJob& job, const std::string& program) {
  RunState& state = *job.state;
  const bool isSox = program == kinds::kSox;
  if (!state.toolsExplained && !job.io->Stamp("tool").exists) {
    state.toolsExplained = state.soxExplained = true;
#ifdef _WIN32
    return "no folder tool in " + job.io->CurrentDirectory() +
           ", where the converters are looked for: copy the tool folder of "
           "the zip there, with sox.exe added as README.txt says";
#else
    return "no directory tool in " + job.io->CurrentDirectory() +
           ", where the converters are looked for: link the installed one, "
           "ln -s /usr/lib/quavi-asset-tools/tool tool";
#endif
  }
  if (isSox && !state.soxExplained) {
    state.soxExplained = true;
#ifdef _WIN32
    return "sox does not come with the converters: copy sox.exe and the DLLs "
           "beside it from sox's own Windows release into tool, as README.txt "
           "says";
#else
    return "sox does not come with the converters: install the Debian "
           "package sox and link it as tool/sox, as "
           "/usr/lib/quavi-asset-tools/tool does";
#endif
  }
  return std::string();
}

// Prints `commandLine`; when `start`, starts it and waits for it, and
// reports a `program` that does not start, fails, or leaves no file at
// `mustLeave`: none there, or the one that was there before, unwritten
// (see output_check.h). A program that fails while the list's `source` is
// missing gets NotFoundHint's words in its report. True when the program
// ran and left its file.
bool RunCommand(const LineJob& job, std::string_view programName,
                const std::string& commandLine, const std::string& mustLeave,
                bool start, const std::string& source = std::string()) {
  LineIo& io = *job.io;
  io.Print(commandLine);
  if (!start) return false;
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
    const std::string setUp = HowToolsAreSetUp(job, program);
    Report(job, std::string(common::kCannotStart) + " " + program,
           setUp.empty() ? result.why : result.why + " (" + setUp + ")");
  } else if (!result.exited) {
    Report(job, program + " did not finish", result.why);
  } else if (result.exitCode != 0) {
    Report(job, program + " failed",
           "exit status " + std::to_string(result.exitCode) +
               (source.empty() ? std::string() : NotFoundHint(job, source)));
  } else if (!after.exists) {
    Report(job, program + " left no output", mustLeave + " is missing");
  } else if (!verdict.written) {
    Report(job, program + " left no output", mustLeave + " was not written");
  } else {
    return true;
  }
  return false;
}

// The entry line of every converted or copied line.
std::string EntryLine(const LineJob& job) {
  return pointer_list::EntryLine(job.fields.label, job.state->lineIndex);
}

std::string RateTail(const std::string& rate, const std::string& variant,
                     const command_line::LeadBytes& leadBytes) {
  std::string tail;
  if (RatePassed(variant)) tail = ' ' + command_line::Bare(rate, leadBytes);
  return tail;
}

void ConvertFm(const LineJob& job, const kinds::KindWork& work) {
  const std::string program(work.programs[0]);
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string outputPath = FillSlots(job, work);
  const bool start = !job.stopped &&
                     CanPass(job, "nothing started",
                             {{"source path", sourcePath},
                              {"output path", outputPath}});
  RunCommand(job, program,
             FmCommandLine(program, sourcePath, outputPath, CodePage()),
             outputPath, start, sourcePath);
}

// sox exits 0 with tmp.raw cut short when it cannot write it whole (a
// full disk). From a plain WAV file the samples it must make are known
// (LineJob::soxSamples): fewer, beyond the resampler's rounding, are
// reported. Of any other sound file only an empty tmp.raw is: a file no
// larger than a bare WAV header may hold no sample and give one rightly.
bool LeftSamples(const LineJob& job, const std::string& sox,
                 const std::string& sourcePath) {
  const platform::FileStamp raw = job.io->Stamp(kScratchFile);
  if (!raw.regular) return true;
  if (job.soxSamples) {
    if (!wav_length::FallsShort(raw.size, *job.soxSamples)) return true;
    Report(job, sox + " left too few samples",
           std::string(kScratchFile) + " holds " + std::to_string(raw.size) +
               common::StoredWords(" where ") + sourcePath + " gives " +
               std::to_string(*job.soxSamples) + " (is the disk full?)");
    return false;
  }
  if (raw.size > 0) return true;
  const platform::FileStamp source = job.io->Stamp(sourcePath);
  if (!source.regular || source.size <= kBareWavSize) return true;
  Report(job, sox + " left no samples",
         std::string(kScratchFile) + " is empty while " + sourcePath + " holds " +
             std::to_string(source.size) + " bytes (is the disk full?)");
  return false;
}

void ConvertWav(const LineJob& job, const kinds::KindWork& work) {
  const std::string sox(work.programs[0]);
  const std::string pcm2qsm(work.programs[1]);
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  const std::string outputPath = FillSlots(job, work);
  // sox always gets the rate.
  bool start = !job.stopped &&
               CanPass(job, "nothing started",
                       {{"source path", sourcePath},
                        {"rate", rate, false},
                        {"output path", outputPath}});
  std::string why;
  // Without the lock another run's sox could replace tmp.raw between this
  // line's sox and pcm2qsm, which would then convert the other run's
  // samples: neither runs.
  if (start && !job.io->Lock(kScratchLockFile, &why)) {
    Report(job, std::string("cannot lock ") + kScratchLockFile + ", nothing started",
           why);
    start = false;
  }
  // A tmp.raw that stays (read-only, or held open by another program) would
  // hand pcm2qsm an earlier line's samples whenever sox fails: neither runs.
  if (start && !job.io->Delete(kScratchFile, &why)) {
    Report(job,
           std::string(common::kCannotDelete) + " " + kScratchFile +
               ", nothing started",
           why);
    start = false;
  }
  // pcm2qsm only gets samples that sox made; its command line is printed
  // all the same.
  const bool samples =
      RunCommand(job, sox, SoxCommandLine(sox, sourcePath, rate, CodePage()),
                 kScratchFile, start, sourcePath) &&
      LeftSamples(job, sox, sourcePath);
  RunCommand(job, pcm2qsm,
             PcmCommandLine(pcm2qsm, kScratchFile, outputPath, rate, variant,
                            CodePage()),
             outputPath, samples);
  job.io->Unlock();
}

void ConvertPcm(const LineJob& job, const kinds::KindWork& work) {
  const std::string program(work.programs[0]);
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string rate = list_fields::FieldAt(job.line, 2);
  const std::string variant = list_fields::FieldAt(job.line, 3);
  const std::string outputPath = FillSlots(job, work);
  const std::string passedRate = RatePassed(variant) ? rate : std::string();
  const bool start = !job.stopped &&
                     CanPass(job, "nothing started",
                             {{"source path", sourcePath},
                              {"output path", outputPath},
                              {"rate", passedRate, false}});
  RunCommand(job, program,
             PcmCommandLine(program, command_line::Quoted(sourcePath, CodePage()),
                            outputPath, rate, variant, CodePage()),
             outputPath, start, sourcePath);
}

// qsm, qps and qfm files already have the driver's format: copied unchanged.
void CopyReadyMade(const LineJob& job, const kinds::KindWork& work) {
  const std::string& sourcePath = job.fields.sourcePath;
  const std::string target = FillSlots(job, work);
  std::string why;
  if (!job.stopped &&
      CanPass(job, "nothing copied",
              {{"source path", sourcePath}, {"target path", target}}) &&
      !job.io->Copy(sourcePath, target, &why)) {
    Report(job, std::string(common::kCannotCopy) + " " + sourcePath + " to " + target,
           why + NotFoundHint(job, sourcePath));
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

void ReportFindings(const std::vector<line_judgement::Finding>& findings,
                    RunState* state, LineIo* io) {
  for (const line_judgement::Finding& finding : findings) {
    if (finding.severity == line_judgement::Severity::kError) {
      state->failed = true;
      io->Report(common::Error(finding.what, "", finding.why));
    } else {
      io->Warn(finding.what, finding.why);
    }
  }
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
      // Any other kind only takes its index; the judgement reported the
      // line when it is plainly a kind word mistyped.
      return std::string();
  }
  return EntryLine(job);
}

}  // namespace conversion
