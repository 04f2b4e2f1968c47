/*
 * Checks the text of the converters' command lines and everything that handling a single
 * instrument list line brings about. The first tests call the command line builders directly and
 * compare the text, or split it back into arguments. The later ones take a list line through
 * judgement, reporting and conversion, in that order, against a FakeLineIo whose Script decides
 * how programs, copies, deletes and locks turn out. The results are then read from two places: the
 * fake's records of what was printed, started, reported or touched, and the RunState, which
 * gathers the include blocks and the failed mark.
 */
#include "conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device_name.h"
#include "fake_line_io.h"
#include "kinds.h"
#include "line_judgement.h"
#include "pointer_list.h"
#include "run_state.h"

namespace conversion {
namespace {

// The builders differ in who adds the quote marks. The fm and sox lines quote their source path
// themselves, and output paths are handed over bare, but PcmCommandLine puts its input argument in
// as it stands, so a caller must quote a source path first.
TEST(ConversionTest, ConverterCommandLinesQuoteEveryPath) {
  // The paths get quote marks though they hold no space, while the program name from the kind
  // table gets none.
  EXPECT_EQ(FmCommandLine("tool\\vgi2qfm", "D:\\snd\\Piano.vgi",
                          "D:\\snd\\out\\Piano.qfm"),
            "tool\\vgi2qfm \"D:\\snd\\Piano.vgi\" \"D:\\snd\\out\\Piano.qfm\"");
  // The name tmp.raw is fixed in the sox line, so all wav lines run in one directory share that
  // file. This is why the wav rows further down expect a lock and a delete before sox starts.
  EXPECT_EQ(SoxCommandLine("tool\\sox", "D:\\snd\\Kick.wav", "8000"),
            "tool\\sox \"D:\\snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
            "channels 1 rate -v 8000");
  // The input is the bare tmp.raw that sox wrote, and the variant v1 drops the rate: 8000 is
  // passed in but does not appear in the text.
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "D:\\snd\\out\\Kick.qsm", "8000", "v1"),
            "tool\\pcm2qsm tmp.raw \"D:\\snd\\out\\Kick.qsm\"");
  // With an empty variant the rate stays, as one space and 8000 after the output path. The input
  // arrives with its quote marks already on.
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "\"D:\\snd\\Hat.pcm\"", "D:\\snd\\out\\Hat.qsm",
                           "8000", ""),
            "tool\\pcm2qsm \"D:\\snd\\Hat.pcm\" \"D:\\snd\\out\\Hat.qsm\" 8000");
}

// The variant is compared byte for byte, so letter case and a trailing space count. With rate
// 8000, "v1" ends the line at "o.qsm" in quote marks, while "V1", "v1 " and "" all add " 8000"
// after it.
TEST(ConversionTest, RateTailOnlyLeftOutForAnExactV1) {
  const std::pair<std::string, std::string> cases[] = {
      {"v1", ""}, {"V1", " 8000"}, {"", " 8000"}, {"v2", " 8000"}, {"v1 ", " 8000"}};
  for (const auto& [variant, tail] : cases) {
    EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "o.qsm", "8000", variant),
              "tool\\pcm2qsm tmp.raw \"o.qsm\"" + tail);
  }
  // No rate at all: the sox line ends in one space, the tail is one space.
  EXPECT_EQ(SoxCommandLine("tool\\sox", "a.wav", ""),
            "tool\\sox \"a.wav\" -G -e unsigned -b 8 tmp.raw channels 1 rate -v ");
  // An empty rate with a variant other than v1 still takes the branch that adds the tail, so the
  // separating space stays at the end. The rows for lines without a rate expect the same trailing
  // space.
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "o.qsm", "", ""),
            "tool\\pcm2qsm tmp.raw \"o.qsm\" ");
}

// Builds each line with a set of lead bytes and splits it again with the same set; the arguments
// must come back byte for byte.
TEST(ConversionTest, TwoByteNamesAndRatesStayOneArgumentEach) {
  // A code page in which 0x83 begins a two-byte character; "\x83\x5C" ends
  // in the byte of a backslash.
  command_line::LeadBytes leadBytes;
  // Builder and splitter must be given the same table. If only one of them knew 0x83 as a lead
  // byte, they would disagree on whether the 0x5C after it is a backslash.
  leadBytes.isLead[0x83] = true;
  const std::string so = "\x83\x5C";
  // The byte 0x5C ends this path, so in the command line it stands right before the closing quote
  // mark. Read as a backslash of its own it would escape that mark, and the output path would run
  // into this argument.
  const std::string source = "D:\\snd\\x" + so;
  const std::string output = "D:\\snd\\out\\x" + so;
  // The rate comes from the list line and can hold any bytes too, so it gets the same ending as
  // the paths.
  const std::string rate = "8000" + so;
  using Args = std::vector<std::string>;
  auto split = [&](const std::string& line) {
    return command_line::Split(line, leadBytes);
  };
  EXPECT_EQ(split(FmCommandLine("tool\\vgi2qfm", source, output, leadBytes)),
            (Args{"tool\\vgi2qfm", source, output}));
  // The arguments are looked at one by one here, since the fixed options between source and rate
  // are already compared as text above.
  const Args sox = split(SoxCommandLine("tool\\sox", source, rate, leadBytes));
  // Thirteen is the program, the source, ten fixed words from -G to -v, and the rate. The check
  // has to stop the test on a mismatch, because the next lines index up to 12.
  ASSERT_EQ(sox.size(), 13u);
  EXPECT_EQ(sox[1], source);
  EXPECT_EQ(sox[12], rate);
  // The source is quoted here with the same lead bytes, as PcmCommandLine leaves its input
  // argument alone. The empty variant keeps the rate, which makes it the fourth argument.
  EXPECT_EQ(split(PcmCommandLine("tool\\pcm2qsm", command_line::Quoted(source, leadBytes), output,
                                 rate, "", leadBytes)),
            (Args{"tool\\pcm2qsm", source, output, rate}));
}

}  // namespace
}  // namespace conversion

namespace conversion {
namespace {

using testing_support::FakeLineIo;
using testing_support::Outcome;
using testing_support::Script;
using Strings = std::vector<std::string>;

// A program's outcome, the rest as on success.
Script With(const char* program, Outcome outcome) {
  // Programs without an entry in the script succeed, so a wav line scripted with a failing pcm2qsm
  // still gets its samples from sox.
  Script script;
  script.programs[program] = outcome;
  return script;
}

// The 4 is the line index that the row test sets, so this helper only fits lines handled at that
// index.
std::string Entry(const std::string& label) {
  return "    Quavi_ListEntry " + label + " ; 4";
}

// The include block of a line that produced `name` in snd\out.
std::vector<pointer_list::IncludeBlock> Include(const std::string& label,
                                                const std::string& name) {
  // The quote marks are part of the stored include path. The name is put in unchanged, while the
  // label is passed separately because it is made from the name in lower case, with a space turned
  // into an underscore: "Big Hit.qsm" goes with big_hit.
  return {{label, "\"snd\\out\\" + name + "\""}};
}

// The sources as the scripted world has them: present or not, of its size,
// their bytes not looked at.
class ScriptLooks : public line_judgement::SourceLooks {
 public:
  // The fake is borrowed, not owned, and must outlive this object. Sharing it with the conversion
  // means that judgement and work see the same scripted files.
  explicit ScriptLooks(FakeLineIo* io) : io_(io) {}
  line_judgement::SourceLook Look(const std::string& path) override {
    // Existence and size both come from one stamp, so a size set in the script, such as 45 bytes
    // for Kick.wav, is also what the judgement is told.
    const platform::FileStamp stamp = io_->Stamp(path);
    return {stamp.exists, false, stamp.size, ""};
  }

 private:
  FakeLineIo* io_;
};

// The line judged, its findings reported and its work done, as instlist
// does it; the line's entry line.
std::string JudgedAndConverted(const std::string& line, RunState* state,
                               FakeLineIo* io,
                               list_fields::LineFields* fields = nullptr) {
  // The order of the steps matters. The findings are reported before any work is done, and the
  // verdict has to stay alive through ConvertLine, because the job only refers to its fields and
  // to the line. The fields are handed out through an optional pointer for callers that need the
  // kind word afterwards.
  ScriptLooks looks(io);
  const line_judgement::Verdict verdict =
      line_judgement::JudgeLine(line, state->lineIndex, true, *state, &looks);
  ReportFindings(verdict.findings, state, io);
  // Copied before the early return below, so that the caller also gets the kind word of a line
  // that is skipped.
  if (fields != nullptr) *fields = verdict.fields;
  // A line of no known kind has had its findings reported by now, such as a mistyped kind word,
  // and has no work. The empty entry is what the rows for such lines expect.
  if (verdict.kind == kinds::Kind::kNone) return "";
  // A verdict that stops the line still goes to ConvertLine, which then prints the command lines
  // and gives the entry without starting or copying anything.
  return ConvertLine(
      {state, line, verdict.fields, io, verdict.Stops(), verdict.soxSamples});
}

// One list line at index 4, in a world scripted by `script`, and all that
// its work does. A field left out is empty: nothing printed, started,
// reported, copied or deleted, no entry or include block.
struct Row {
  // The rows name their fields with designated initialisers, which must follow the order of
  // declaration, so moving a member here breaks the table below. Members left out take the empty
  // defaults and are checked as empty.
  const char* what = "";
  std::string line = {};
  Script script = {};
  // Differs from the programs started whenever a line is refused or a converter fails: the command
  // lines are printed all the same.
  Strings console = {};  // the lines printed on standard output
  Strings started = {};  // the command lines of the programs started
  Strings reports = {};  // the errors, without "list line 5 (kind): "
  // A copy is recorded when it is tried, so a row whose copy fails still lists it here.
  Strings copies = {};   // "from -> to"
  // Like the copies, this holds attempts: the row in which tmp.raw cannot be deleted expects it
  // here as well.
  Strings deleted = {};
  std::string entry = {};  // the line's entry in the pointer list
  std::vector<pointer_list::IncludeBlock> includes = {};
  Strings warnings = {};  // without "list line 5 (kind): "
};

// Every row runs one line through the same steps and checks all the records, so an effect that a
// row does not mention counts as a failure of that row.
TEST(ConvertLineTest, EveryKindAndOutcomeOfItsPrograms) {
  // Built by count, because a string made from a plain literal would end at the NUL byte and come
  // out empty.
  const std::string nul(1, '\0');
  // These raw strings hold the exact text expected for source directory snd and output directory
  // out, which ends up as snd\out.
  const std::string vgi = R"(tool\vgi2qfm "snd\Piano.vgi" "snd\out\Piano.qfm")";
  const std::string tfi = R"(tool\tfi2qfm "snd\Bass.tfi" "snd\out\Bass.qfm")";
  const std::string sox =
      R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)";
  const std::string pcmOfWav = R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" 8000)";
  const std::string pcm = R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" 8000)";
  // In the order of running: sox writes tmp.raw, then pcm2qsm reads it. Rows in which sox fails
  // expect both lines on the console but only the first one started.
  const Strings wavRun = {sox, pcmOfWav};
  const Strings tmpRaw = {"tmp.raw"};
  // The shared end of the report on a kind word that is right but for its letter case or the
  // character after it. The row for vgix has another ending, as a letter too many is a different
  // mistake.
  const std::string lowerCase =
      "but kind words are lower case and followed by one space; a line meant "
      "to be skipped starts with ; or #";
  const auto piano = Include("piano", "Piano.qfm");
  const auto kick = Include("kick", "Kick.qsm");
  const auto hat = Include("hat", "Hat.qsm");
  // The output is there before the line runs. This separates a converter that replaces it from one
  // that exits well and leaves the old file in place, which must not pass as success.
  Script earlierPiano;
  earlierPiano.existing = {"snd\\out\\Piano.qfm"};
  // With an old file present the report says "was not written" instead of "is missing", so both
  // cases need a script of their own.
  Script earlierPianoUnwritten = With("tool\\vgi2qfm", Outcome::kNoOutput);
  earlierPianoUnwritten.existing = earlierPiano.existing;
  Script copyFails, deleteFails, lockFails;
  copyFails.copyFails = true;
  deleteFails.deleteFails = true;
  lockFails.lockFails = true;
  // Sox ends well here but leaves tmp.raw empty. Whether that is an error depends on the size of
  // the sound file, which the two scripts set apart.
  Script emptyOfKick = With("tool\\sox", Outcome::kEmpty);
  emptyOfKick.existing = {"snd\\Kick.wav"};
  // Copied before any size is set, so that the two scripts differ in the size alone.
  Script emptyOfBareKick = emptyOfKick;
  // One byte more than a bare 44-byte WAV header, so there is room for a sample and an empty
  // tmp.raw is reported.
  emptyOfKick.sizes["snd\\Kick.wav"] = 45;
  // Exactly the header and nothing after it: an empty tmp.raw is then accepted and pcm2qsm runs.
  emptyOfBareKick.sizes["snd\\Kick.wav"] = 44;
#ifdef _WIN32
  // The advice differs by platform, so the expected text does too. It is added in parentheses to a
  // "cannot start" report, and only when the tool directory is missing; a vgi converter that fails
  // to start while the directory is there gets no advice.
  const std::string noTool =
      "no folder tool in /home/me/game, where the converters are looked for: copy the "
      "tool folder of the zip there, with sox.exe added as README.txt says";
  // Told when sox alone cannot start although the tool directory exists, since sox has to be added
  // separately.
  const std::string noSox =
      "sox does not come with the converters: copy sox.exe and the DLLs beside it from "
      "sox's own Windows release into tool, as README.txt says";
#else
  const std::string noTool =
      "no directory tool in /home/me/game, where the converters are looked for: link "
      "the installed one, ln -s /usr/lib/quavi-asset-tools/tool tool";
  const std::string noSox =
      "sox does not come with the converters: install the Debian package sox and link "
      "it as tool/sox, as /usr/lib/quavi-asset-tools/tool does";
#endif
  // Both settings are needed: the program must fail to start, and the directory must be missing,
  // for the set-up advice to appear.
  Script noToolDirectory = With("tool\\vgi2qfm", Outcome::kNotStarted);
  noToolDirectory.noToolDirectory = true;
  // A UTF-8 list: its name is not found where Windows reads 1252 or UTF-8.
  Script utf8Under1252 = copyFails, utf8UnderUtf8 = copyFails;
  // Names saved as UTF-8 are misread under this code page, so a failure to find one gets the
  // advice on saving the list.
  utf8Under1252.ansiCodePage = 1252;
  // 65001 is the UTF-8 code page. The name is then read as it was saved, so the same copy failure
  // is reported without that advice.
  utf8UnderUtf8.ansiCodePage = 65001;
  // The last letter takes two bytes, C3 AB, which makes the name valid UTF-8 outside plain ASCII.
  // The label made from it lowers the Z and keeps those two bytes.
  const std::string zoe = "Zo\xC3\xAB";
  Script vgiFailsUnder1252 = With("tool\\vgi2qfm", Outcome::kFails);
  vgiFailsUnder1252.ansiCodePage = 1252;
  Script soxFailsUnder1252 = With("tool\\sox", Outcome::kFails);
  soxFailsUnder1252.ansiCodePage = 1252;
  // Starts with its own separator, so it can be joined straight to "exit status 3".
  const std::string utf8Hint =
      "; the list is saved as UTF-8 but Windows reads names in code page 1252: "
      "save the list in Notepad as ANSI";
  // Kept as a pair so that the row can expect both on the console and only the first one as
  // started, since sox fails in it.
  const Strings wavZoe = {
      "tool\\sox \"snd\\" + zoe +
          ".wav\" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000",
      "tool\\pcm2qsm tmp.raw \"snd\\out\\" + zoe + ".qsm\" 8000"};
  const std::string vgiZoe = "tool\\vgi2qfm \"snd\\" + zoe + ".vgi\" \"snd\\out\\" + zoe +
                             ".qfm\"";
#ifdef _WIN32
  // The reason names the device in capitals, while the path in the report keeps the spelling of
  // the list. Windows takes nul for the device even with an extension after it.
  const Strings nulDevice = {"nothing copied: the source path snd\\nul.qsm " +
                             common::DeviceNameReason("NUL")};
  const Strings nulDeviceCopies = {};
#else
  // Elsewhere nul.qsm is an ordinary file name, so there is no report and the copy goes ahead.
  const Strings nulDevice = {};
  const Strings nulDeviceCopies = {"snd\\nul.qsm -> snd\\out\\nul.qsm"};
#endif

  // Failed rows of a known kind still expect their entry and include block. The line keeps its
  // place in the pointer list, and later instruments keep their numbers, while the report alone
  // marks the run as failed. Rows of no known kind expect neither an entry nor an include block.
  const Row rows[] = {
      // vgi and tfi: one converter, every outcome of it.
      {.what = "vgi", .line = "vgi Piano.vgi", .console = {vgi}, .started = {vgi},
       .entry = Entry("piano"), .includes = piano},
      {.what = "vgi not started", .line = "vgi Piano.vgi",
       .script = With("tool\\vgi2qfm", Outcome::kNotStarted), .console = {vgi},
       .started = {vgi},
       .reports = {"cannot start tool\\vgi2qfm: No such file or directory"},
       .entry = Entry("piano"), .includes = piano},
      // A program that cannot start because the tool directory is missing:
      // where it was looked for and how it is set up.
      {.what = "vgi without a tool directory", .line = "vgi Piano.vgi",
       .script = noToolDirectory, .console = {vgi}, .started = {vgi},
       .reports = {"cannot start tool\\vgi2qfm: No such file or directory (" + noTool +
                   ")"},
       .entry = Entry("piano"), .includes = piano},
      {.what = "vgi killed", .line = "vgi Piano.vgi",
       .script = With("tool\\vgi2qfm", Outcome::kKilled), .console = {vgi},
       .started = {vgi},
       .reports = {"tool\\vgi2qfm did not finish: ended by signal 6 (Aborted)"},
       .entry = Entry("piano"), .includes = piano},
      {.what = "vgi fails", .line = "vgi Piano.vgi",
       .script = With("tool\\vgi2qfm", Outcome::kFails), .console = {vgi}, .started = {vgi},
       .reports = {"tool\\vgi2qfm failed: exit status 3"}, .entry = Entry("piano"),
       .includes = piano},
      // A converter that fails on a UTF-8 name the system does not find.
      {.what = "vgi fails on a UTF-8 name under code page 1252",
       .line = "vgi " + zoe + ".vgi", .script = vgiFailsUnder1252, .console = {vgiZoe},
       .started = {vgiZoe}, .reports = {"tool\\vgi2qfm failed: exit status 3" + utf8Hint},
       .entry = Entry("zo\xC3\xAB"), .includes = Include("zo\xC3\xAB", zoe + ".qfm")},
      {.what = "vgi leaves nothing", .line = "vgi Piano.vgi",
       .script = With("tool\\vgi2qfm", Outcome::kNoOutput), .console = {vgi},
       .started = {vgi},
       .reports = {"tool\\vgi2qfm left no output: snd\\out\\Piano.qfm is missing"},
       .entry = Entry("piano"), .includes = piano},
      {.what = "vgi leaves an earlier output unwritten", .line = "vgi Piano.vgi",
       .script = earlierPianoUnwritten, .console = {vgi}, .started = {vgi},
       .reports = {"tool\\vgi2qfm left no output: snd\\out\\Piano.qfm was not written"},
       .entry = Entry("piano"), .includes = piano},
      {.what = "vgi replaces an earlier output", .line = "vgi Piano.vgi",
       .script = earlierPiano, .console = {vgi}, .started = {vgi}, .entry = Entry("piano"),
       .includes = piano},
      {.what = "vgi source with a NUL byte", .line = "vgi Pia" + nul + "no.vgi",
       .console = {"tool\\vgi2qfm \"snd\\Pia" + nul + "no.vgi\" \"snd\\out\\Pia" + nul +
                   "no.qfm\""},
       .reports = {"nothing started: the source path holds a NUL byte"},
       .entry = Entry("pia" + nul + "no"),
       .includes = Include("pia" + nul + "no", "Pia" + nul + "no.qfm")},
      {.what = "tfi", .line = "tfi Bass.tfi", .console = {tfi}, .started = {tfi},
       .entry = Entry("bass"), .includes = Include("bass", "Bass.qfm")},
      {.what = "tfi fails", .line = "tfi Bass.tfi",
       .script = With("tool\\tfi2qfm", Outcome::kFails), .console = {tfi}, .started = {tfi},
       .reports = {"tool\\tfi2qfm failed: exit status 3"}, .entry = Entry("bass"),
       .includes = Include("bass", "Bass.qfm")},

      // pcm: the rate tail, and what refuses a start.
      {.what = "pcm", .line = "pcm Hat.pcm 8000", .console = {pcm}, .started = {pcm},
       .entry = Entry("hat"), .includes = hat},
      {.what = "pcm v1", .line = "pcm Hat.pcm 8000 v1",
       .console = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       .started = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       .entry = Entry("hat"), .includes = hat},
      {.what = "pcm V1", .line = "pcm Hat.pcm 8000 V1", .console = {pcm}, .started = {pcm},
       .entry = Entry("hat"), .includes = hat},
      // No rate: the sample is marked with the driver's default rate.
      {.what = "pcm without a rate", .line = "pcm Hat.pcm",
       .console = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" )"},
       .started = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" )"},
       .entry = Entry("hat"), .includes = hat,
       .warnings = {"warning: no rate: the sample is marked with the driver's default "
                    "rate; write v1 as the fourth field when that is meant"}},
      {.what = "pcm leaves nothing", .line = "pcm Hat.pcm 8000",
       .script = With("tool\\pcm2qsm", Outcome::kNoOutput), .console = {pcm},
       .started = {pcm},
       .reports = {"tool\\pcm2qsm left no output: snd\\out\\Hat.qsm is missing"},
       .entry = Entry("hat"), .includes = hat},
      {.what = "pcm rate with a NUL byte", .line = "pcm Hat.pcm 80" + nul + "00",
       .console = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" 80)" + nul + "00"},
       .reports = {"nothing started: the rate holds a NUL byte"}, .entry = Entry("hat"),
       .includes = hat},
      // A rate that is not passed on does not matter.
      {.what = "pcm v1 rate with a NUL byte", .line = "pcm Hat.pcm 80" + nul + "00 v1",
       .console = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       .started = {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       .entry = Entry("hat"), .includes = hat},

      // wav: sox then pcm2qsm, after tmp.raw is deleted under the lock.
      {.what = "wav", .line = "wav Kick.wav 8000", .console = wavRun, .started = wavRun,
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      {.what = "wav v1", .line = "wav Kick.wav 8000 v1",
       .console = {sox, R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm")"},
       .started = {sox, R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm")"}, .deleted = tmpRaw,
       .entry = Entry("kick"), .includes = kick},
      {.what = "wav without a rate", .line = "wav Kick.wav",
       .console = {
           R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v )",
           R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" )"},
       .started = {
           R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v )",
           R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" )"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick,
       .warnings = {"warning: no rate: sox keeps the sound's own rate, while the sample "
                    "is marked with the driver's default rate"}},
      // pcm2qsm only runs on samples that sox made; its command line is
      // printed all the same.
      {.what = "wav, sox not started", .line = "wav Kick.wav 8000",
       .script = With("tool\\sox", Outcome::kNotStarted), .console = wavRun,
       .started = {sox},
       .reports = {"cannot start tool\\sox: No such file or directory (" + noSox + ")"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      {.what = "wav, sox killed", .line = "wav Kick.wav 8000",
       .script = With("tool\\sox", Outcome::kKilled), .console = wavRun, .started = {sox},
       .reports = {"tool\\sox did not finish: ended by signal 6 (Aborted)"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      {.what = "wav, sox fails", .line = "wav Kick.wav 8000",
       .script = With("tool\\sox", Outcome::kFails), .console = wavRun, .started = {sox},
       .reports = {"tool\\sox failed: exit status 3"}, .deleted = tmpRaw,
       .entry = Entry("kick"), .includes = kick},
      {.what = "wav, sox fails on a UTF-8 name under code page 1252",
       .line = "wav " + zoe + ".wav 8000", .script = soxFailsUnder1252, .console = wavZoe,
       .started = {wavZoe[0]}, .reports = {"tool\\sox failed: exit status 3" + utf8Hint},
       .deleted = tmpRaw, .entry = Entry("zo\xC3\xAB"),
       .includes = Include("zo\xC3\xAB", zoe + ".qsm")},
      {.what = "wav, sox leaves no tmp.raw", .line = "wav Kick.wav 8000",
       .script = With("tool\\sox", Outcome::kNoOutput), .console = wavRun, .started = {sox},
       .reports = {"tool\\sox left no output: tmp.raw is missing"}, .deleted = tmpRaw,
       .entry = Entry("kick"), .includes = kick},
      // An empty tmp.raw from a sound file with room for samples: sox could
      // not write them (a full disk) and still exited 0.
      {.what = "wav, sox leaves an empty tmp.raw", .line = "wav Kick.wav 8000",
       .script = emptyOfKick, .console = wavRun, .started = {sox},
       .reports = {"tool\\sox left no samples: tmp.raw is empty while snd\\Kick.wav holds 45 "
                   "bytes (is the disk full?)"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      // A bare WAV header holds no sample: an empty tmp.raw is right.
      {.what = "wav of no samples", .line = "wav Kick.wav 8000", .script = emptyOfBareKick,
       .console = wavRun, .started = wavRun, .deleted = tmpRaw, .entry = Entry("kick"),
       .includes = kick},
      {.what = "wav, pcm2qsm fails", .line = "wav Kick.wav 8000",
       .script = With("tool\\pcm2qsm", Outcome::kFails), .console = wavRun,
       .started = wavRun, .reports = {"tool\\pcm2qsm failed: exit status 3"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      {.what = "wav, pcm2qsm leaves nothing", .line = "wav Kick.wav 8000",
       .script = With("tool\\pcm2qsm", Outcome::kNoOutput), .console = wavRun,
       .started = wavRun,
       .reports = {"tool\\pcm2qsm left no output: snd\\out\\Kick.qsm is missing"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      // A tmp.raw that stays would hand pcm2qsm an earlier line's samples.
      {.what = "wav, tmp.raw cannot be deleted", .line = "wav Kick.wav 8000",
       .script = deleteFails, .console = wavRun,
       .reports = {"cannot delete tmp.raw, nothing started: Is a directory"},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},
      // Without the lock another run could swap the samples.
      {.what = "wav, no lock", .line = "wav Kick.wav 8000", .script = lockFails,
       .console = wavRun,
       .reports = {"cannot lock tmp.raw.lock, nothing started: Permission denied "
                   "(tmp.raw.lock)"},
       .entry = Entry("kick"), .includes = kick},
      {.what = "wav rate with a NUL byte", .line = "wav Kick.wav 80" + nul + "00",
       .console = {
           R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 80)" +
           nul + "00",
           R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" 80)" + nul + "00"},
       .reports = {"nothing started: the rate holds a NUL byte"}, .entry = Entry("kick"),
       .includes = kick},

      // The copied kinds: qfm shows the quoted output path, qsm and qps the
      // source path.
      {.what = "qsm", .line = "qsm Snare.qsm", .console = {"QSM File snd\\Snare.qsm"},
       .copies = {"snd\\Snare.qsm -> snd\\out\\Snare.qsm"}, .entry = Entry("snare"),
       .includes = Include("snare", "Snare.qsm")},
      {.what = "qps", .line = "qps Fade.qps", .console = {"QPS File snd\\Fade.qps"},
       .copies = {"snd\\Fade.qps -> snd\\out\\Fade.qps"}, .entry = Entry("fade"),
       .includes = Include("fade", "Fade.qps")},
      {.what = "qfm", .line = "qfm Organ.qfm",
       .console = {"QFM File \"snd\\out\\Organ.qfm\""},
       .copies = {"snd\\Organ.qfm -> snd\\out\\Organ.qfm"}, .entry = Entry("organ"),
       .includes = Include("organ", "Organ.qfm")},
      {.what = "qsm copy fails", .line = "qsm Snare.qsm", .script = copyFails,
       .console = {"QSM File snd\\Snare.qsm"},
       .reports = {"cannot copy snd\\Snare.qsm to snd\\out\\Snare.qsm: No such file or "
                   "directory"},
       .copies = {"snd\\Snare.qsm -> snd\\out\\Snare.qsm"}, .entry = Entry("snare"),
       .includes = Include("snare", "Snare.qsm")},
      {.what = "qsm copy of a UTF-8 name under code page 1252",
       .line = "qsm " + zoe + ".qsm", .script = utf8Under1252,
       .console = {"QSM File snd\\" + zoe + ".qsm"},
       .reports = {"cannot copy snd\\" + zoe + ".qsm to snd\\out\\" + zoe +
                   ".qsm: No such file or directory; the list is saved as UTF-8 but Windows "
                   "reads names in code page 1252: save the list in Notepad as ANSI"},
       .copies = {"snd\\" + zoe + ".qsm -> snd\\out\\" + zoe + ".qsm"},
       .entry = Entry("zo\xC3\xAB"), .includes = Include("zo\xC3\xAB", zoe + ".qsm")},
      {.what = "qsm copy of a UTF-8 name under the UTF-8 code page",
       .line = "qsm " + zoe + ".qsm", .script = utf8UnderUtf8,
       .console = {"QSM File snd\\" + zoe + ".qsm"},
       .reports = {"cannot copy snd\\" + zoe + ".qsm to snd\\out\\" + zoe +
                   ".qsm: No such file or directory"},
       .copies = {"snd\\" + zoe + ".qsm -> snd\\out\\" + zoe + ".qsm"},
       .entry = Entry("zo\xC3\xAB"), .includes = Include("zo\xC3\xAB", zoe + ".qsm")},
      {.what = "qsm source with a NUL byte", .line = "qsm Sn" + nul + "are.qsm",
       .console = {"QSM File snd\\Sn" + nul + "are.qsm"},
       .reports = {"nothing copied: the source path holds a NUL byte"},
       .entry = Entry("sn" + nul + "are"),
       .includes = Include("sn" + nul + "are", "Sn" + nul + "are.qsm")},
      // A device name is refused on Windows only.
      {.what = "qsm of a device name", .line = "qsm nul.qsm",
       .console = {"QSM File snd\\nul.qsm"}, .reports = nulDevice,
       .copies = nulDeviceCopies, .entry = Entry("nul"),
       .includes = Include("nul", "nul.qsm")},

      // A name that is missing, or that lends the rate a word: nothing is
      // started or copied, the console line and entry stay.
      {.what = "vgi without a name", .line = "vgi  Pad.vgi",
       .console = {R"(tool\vgi2qfm "snd\\" "snd\out\.qfm")"},
       .reports = {"nothing started: no file name after the kind word"}, .entry = Entry(""),
       .includes = Include("", ".qfm")},
      {.what = "qsm without a name", .line = "qsm", .console = {"QSM File snd\\"},
       .reports = {"nothing copied: no file name after the kind word"}, .entry = Entry(""),
       .includes = Include("", "")},
      {.what = "wav, quoted name with a space", .line = R"(wav "Big Hit.wav" 8000)",
       .console = {
           R"(tool\sox "snd\Big Hit.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v "Hit.wav\"")",
           R"(tool\pcm2qsm tmp.raw "snd\out\Big Hit.qsm" "Hit.wav\"")"},
       .reports = {"nothing started: the rate was read from inside the quoted name "
                   "\"Big Hit.wav\", as fields after the name are counted at every space; "
                   "rename the file so that its name has no spaces"},
       .entry = Entry("big_hit"), .includes = Include("big_hit", "Big Hit.qsm")},
      {.what = "pcm, quoted name with a space", .line = R"(pcm "Big Hit.pcm" 8000 v1)",
       .console = {R"(tool\pcm2qsm "snd\Big Hit.pcm" "snd\out\Big Hit.qsm" "Hit.pcm\"")"},
       .reports = {"nothing started: the rate was read from inside the quoted name "
                   "\"Big Hit.pcm\", as fields after the name are counted at every space; "
                   "rename the file so that its name has no spaces"},
       .entry = Entry("big_hit"), .includes = Include("big_hit", "Big Hit.qsm")},
      {.what = "wav, quoted name without a space", .line = R"(wav "Kick.wav" 8000)",
       .console = {
           R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)",
           pcmOfWav},
       .started = {
           R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)",
           pcmOfWav},
       .deleted = tmpRaw, .entry = Entry("kick"), .includes = kick},

      // nul, and kinds that are none: letter case and the whole word count.
      // Other kinds pass in silence; a kind word mistyped is reported, as
      // skipping it moves every later instrument up one place in the table.
      {.what = "nul", .line = "nul", .console = {"NULL INSTRUMENT..."},
       .entry = "    Quavi_ListEntry 0 ; 4 Empty/unused"},
      {.what = "other kind", .line = "mid Song.mid"},
      {.what = "kind word with a letter added", .line = "vgix Piano.vgi",
       .reports = {"skipped, no kind word: it resembles the kind word vgi; a line meant "
                   "to be skipped starts with ; or #"}},
      {.what = "empty line"},
      {.what = "kind in capitals", .line = "VGI Piano.vgi",
       .reports = {"skipped, no kind word: it resembles vgi, " + lowerCase}},
      {.what = "kind in mixed case", .line = "Wav Kick.wav 8000",
       .reports = {"skipped, no kind word: it resembles wav, " + lowerCase}},
      {.what = "nul in capitals", .line = "NUL",
       .reports = {"skipped, no kind word: it resembles nul, " + lowerCase}},
      {.what = "kind and a tab", .line = "tfi\tBass.tfi",
       .reports = {"skipped, no kind word: it resembles tfi, " + lowerCase}},
      {.what = "kind in capitals and a no-break space", .line = "QSM\xC2\xA0Snare.qsm",
       .reports = {"skipped, no kind word: it resembles qsm, " + lowerCase}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // State and fake are made anew for every row. Otherwise include blocks and the failed mark
    // would carry over, and the set-up advice, which is told once a run, would be absent from all
    // rows but the first that expects it.
    RunState state = BuildRunState({"list.txt", "out", "snd"});
    state.lineIndex = 4;
    FakeLineIo io(row.script);
    list_fields::LineFields fields;
    // The fields come back as the judgement read them, and the checks below take the kind word
    // from there instead of from the row.
    const std::string entry = JudgedAndConverted(row.line, &state, &io, &fields);
    EXPECT_EQ(entry, row.entry);
    EXPECT_EQ(io.console, row.console);
    EXPECT_EQ(io.started, row.started);
    Strings reports;
    // A report shows a control byte of the kind escaped.
    for (const std::string& report : row.reports) {
      reports.push_back("list line 5 (" + common::Printable(fields.kind) + "): " +
                        report);
    }
    EXPECT_EQ(io.reports, reports);
    // Only errors mark the run as failed. The row for a pcm line without a rate has a warning and
    // no report, so the mark must stay off.
    EXPECT_EQ(state.failed, !reports.empty());
    Strings warnings;
    for (const std::string& warning : row.warnings) {
      // The kind goes in unescaped here, as the rows with warnings have the plain kinds pcm and
      // wav.
      warnings.push_back("list line 5 (" + fields.kind + "): " + warning);
    }
    EXPECT_EQ(io.warnings, warnings);
    EXPECT_EQ(io.copies, row.copies);
    EXPECT_EQ(io.deleted, row.deleted);
    // Stops the test on a mismatch, since the loop below indexes both lists by the row's count.
    ASSERT_EQ(state.includeBlocks.size(), row.includes.size());
    for (size_t i = 0; i < row.includes.size(); ++i) {
      EXPECT_EQ(state.includeBlocks[i].label, row.includes[i].label);
      EXPECT_EQ(state.includeBlocks[i].includePath, row.includes[i].includePath);
    }
    // A wav line deletes tmp.raw only under the lock and lets it go at its
    // end.
    EXPECT_EQ(io.locks - (row.script.lockFails ? 1 : 0),
              static_cast<int>(row.deleted.size()));
    // The release happens once on every wav line, even when the lock failed or was not tried. The
    // wav line whose rate holds a NUL byte locks nothing and still expects one here.
    EXPECT_EQ(io.unlocks, fields.kind == "wav" ? 1 : 0);
    // The programs started are the kind table's, in its order: all of them,
    // or (after a failure) the ones before it.
    Strings programs;
    for (const std::string& line : io.started) {
      // The program is the first argument of the line it was started with.
      programs.push_back(command_line::Split(line)[0]);
    }
    // Looked up for all rows, including kinds that start nothing. For "mid Song.mid" the program
    // list must be empty, as the line neither starts a program nor fails.
    const kinds::KindWork& work = kinds::WorkOfKind(fields.kind);
    const Strings table(work.programs.begin(), work.programs.end());
    // Has to stop the test when it fails: std::equal below is given no end for the table and would
    // read past it if more programs had been started.
    ASSERT_LE(programs.size(), table.size());
    // Compares only as many names as were started, so a run cut short passes as long as it follows
    // the table's order.
    EXPECT_TRUE(std::equal(programs.begin(), programs.end(), table.begin()));
    // A shorter run is allowed only on a failed line. A wav line whose sox fails has started one
    // of two programs and must have set the mark.
    EXPECT_TRUE(programs.size() == table.size() || state.failed);
    // An earlier file that no program replaced keeps its time.
    for (const auto& [path, earlier] : io.before) {
      const platform::FileStamp now = io.Stamp(path);
      // A different file under the same path means that it was replaced, and its time may then
      // differ. For the same file a changed time would show that something touched it.
      if (now.file == earlier.file) {
        EXPECT_EQ(now.modified, earlier.modified) << path;
      }
    }
  }
}

// How the converters are set up is told once a run, not at every line.
TEST(ConvertLineTest, HowToolsAreSetUpIsToldOnce) {
  // Directory and programs are all set to fail, so each of the three lines below has a reason to
  // give advice and only the first may do so.
  Script script;
  script.noToolDirectory = true;
  script.programs["tool\\sox"] = Outcome::kNotStarted;
  script.programs["tool\\tfi2qfm"] = Outcome::kNotStarted;
  FakeLineIo io(script);
  // One state and one fake serve all three lines, unlike in the row test, because they stand for a
  // single run.
  RunState state = BuildRunState({"list.txt", "out", "snd"});
  // The first and last line use the same converter, the middle one another, so the advice must be
  // held back both for a new program and for one already reported.
  for (const std::string line : {"tfi a.tfi", "wav b.wav 8000", "tfi c.tfi"}) {
    JudgedAndConverted(line, &state, &io);
    ++state.lineIndex;
  }
  // One report a line: when sox does not start, pcm2qsm is not started either and adds none. The
  // test stops here on another count, as the reports are indexed next.
  ASSERT_EQ(io.reports.size(), 3u);
  // Looks only for the opening "(no ", which the advice has in common on both platforms.
  EXPECT_NE(io.reports[0].find("(no "), std::string::npos) << io.reports[0];
  // The missing tool directory said it all: no word on sox after it.
  EXPECT_EQ(io.reports[1], "list line 2 (wav): cannot start tool\\sox: No such file or directory");
  // The converter of the first line fails again, this time with the bare reason.
  EXPECT_EQ(io.reports[2], "list line 3 (tfi): cannot start tool\\tfi2qfm: No such file or directory");
}

}  // namespace
}  // namespace conversion
