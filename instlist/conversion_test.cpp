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

TEST(ConversionTest, ConverterCommandLinesQuoteEveryPath) {
  EXPECT_EQ(FmCommandLine("tool\\vgi2qfm", "D:\\snd\\Piano.vgi",
                          "D:\\snd\\out\\Piano.qfm"),
            "tool\\vgi2qfm \"D:\\snd\\Piano.vgi\" \"D:\\snd\\out\\Piano.qfm\"");
  EXPECT_EQ(SoxCommandLine("tool\\sox", "D:\\snd\\Kick.wav", "8000"),
            "tool\\sox \"D:\\snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
            "channels 1 rate -v 8000");
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "D:\\snd\\out\\Kick.qsm", "8000", "v1"),
            "tool\\pcm2qsm tmp.raw \"D:\\snd\\out\\Kick.qsm\"");
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "\"D:\\snd\\Hat.pcm\"", "D:\\snd\\out\\Hat.qsm",
                           "8000", ""),
            "tool\\pcm2qsm \"D:\\snd\\Hat.pcm\" \"D:\\snd\\out\\Hat.qsm\" 8000");
}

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
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "o.qsm", "", ""),
            "tool\\pcm2qsm tmp.raw \"o.qsm\" ");
}

TEST(ConversionTest, TwoByteNamesAndRatesStayOneArgumentEach) {
  // A code page in which 0x83 begins a two-byte character; "\x83\x5C" ends
  // in the byte of a backslash.
  command_line::LeadBytes leadBytes;
  leadBytes.isLead[0x83] = true;
  const std::string so = "\x83\x5C";
  const std::string source = "D:\\snd\\x" + so;
  const std::string output = "D:\\snd\\out\\x" + so;
  const std::string rate = "8000" + so;
  using Args = std::vector<std::string>;
  auto split = [&](const std::string& line) {
    return command_line::Split(line, leadBytes);
  };
  EXPECT_EQ(split(FmCommandLine("tool\\vgi2qfm", source, output, leadBytes)),
            (Args{"tool\\vgi2qfm", source, output}));
  const Args sox = split(SoxCommandLine("tool\\sox", source, rate, leadBytes));
  ASSERT_EQ(sox.size(), 13u);
  EXPECT_EQ(sox[1], source);
  EXPECT_EQ(sox[12], rate);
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
  Script script;
  script.programs[program] = outcome;
  return script;
}

std::string Entry(const std::string& label) {
  return "    Quavi_ListEntry " + label + " ; 4";
}

// The include block of a line that produced `name` in snd\out.
std::vector<pointer_list::IncludeBlock> Include(const std::string& label,
                                                const std::string& name) {
  return {{label, "\"snd\\out\\" + name + "\""}};
}

// The sources as the scripted world has them: present or not, of its size,
// their bytes not looked at.
class ScriptLooks : public line_judgement::SourceLooks {
 public:
  explicit ScriptLooks(FakeLineIo* io) : io_(io) {}
  line_judgement::SourceLook Look(const std::string& path) override {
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
  ScriptLooks looks(io);
  const line_judgement::Verdict verdict =
      line_judgement::JudgeLine(line, state->lineIndex, true, *state, &looks);
  ReportFindings(verdict.findings, state, io);
  if (fields != nullptr) *fields = verdict.fields;
  if (verdict.kind == kinds::Kind::kNone) return "";
  return ConvertLine(
      {state, line, verdict.fields, io, verdict.Stops(), verdict.soxSamples});
}

// One list line at index 4, in a world scripted by `script`, and all that
// its work does.
struct Row {
  const char* what;
  std::string line;
  Script script;
  Strings console, started, reports;  // reports without "list line 5 (kind): "
  Strings copies, deleted;
  std::string entry;
  std::vector<pointer_list::IncludeBlock> includes;
  Strings warnings = {};  // without "list line 5 (kind): "
};

TEST(ConvertLineTest, EveryKindAndOutcomeOfItsPrograms) {
  const std::string nul(1, '\0');
  const std::string vgi = R"(tool\vgi2qfm "snd\Piano.vgi" "snd\out\Piano.qfm")";
  const std::string tfi = R"(tool\tfi2qfm "snd\Bass.tfi" "snd\out\Bass.qfm")";
  const std::string sox =
      R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)";
  const std::string pcmOfWav = R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" 8000)";
  const std::string pcm = R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" 8000)";
  const Strings wavRun = {sox, pcmOfWav};
  const Strings tmpRaw = {"tmp.raw"};
  const std::string lowerCase =
      "but kind words are lower case and followed by one space; a line meant "
      "to be skipped starts with ; or #";
  const auto piano = Include("piano", "Piano.qfm");
  const auto kick = Include("kick", "Kick.qsm");
  const auto hat = Include("hat", "Hat.qsm");
  Script earlierPiano;
  earlierPiano.existing = {"snd\\out\\Piano.qfm"};
  Script earlierPianoUnwritten = With("tool\\vgi2qfm", Outcome::kNoOutput);
  earlierPianoUnwritten.existing = earlierPiano.existing;
  Script copyFails, deleteFails, lockFails;
  copyFails.copyFails = true;
  deleteFails.deleteFails = true;
  lockFails.lockFails = true;
  Script emptyOfKick = With("tool\\sox", Outcome::kEmpty);
  emptyOfKick.existing = {"snd\\Kick.wav"};
  Script emptyOfBareKick = emptyOfKick;
  emptyOfKick.sizes["snd\\Kick.wav"] = 45;
  emptyOfBareKick.sizes["snd\\Kick.wav"] = 44;
#ifdef _WIN32
  const std::string noTool =
      "no folder tool in /home/me/game, where the converters are looked for: copy the "
      "tool folder of the zip there, with sox.exe added as README.txt says";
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
  Script noToolDirectory = With("tool\\vgi2qfm", Outcome::kNotStarted);
  noToolDirectory.noToolDirectory = true;
  // A UTF-8 list: its name is not found where Windows reads 1252 or UTF-8.
  Script utf8Under1252 = copyFails, utf8UnderUtf8 = copyFails;
  utf8Under1252.ansiCodePage = 1252;
  utf8UnderUtf8.ansiCodePage = 65001;
  const std::string zoe = "Zo\xC3\xAB";
  Script vgiFailsUnder1252 = With("tool\\vgi2qfm", Outcome::kFails);
  vgiFailsUnder1252.ansiCodePage = 1252;
  Script soxFailsUnder1252 = With("tool\\sox", Outcome::kFails);
  soxFailsUnder1252.ansiCodePage = 1252;
  const std::string utf8Hint =
      "; the list is saved as UTF-8 but Windows reads names in code page 1252: "
      "save the list in Notepad as ANSI";
  const Strings wavZoe = {
      "tool\\sox \"snd\\" + zoe +
          ".wav\" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000",
      "tool\\pcm2qsm tmp.raw \"snd\\out\\" + zoe + ".qsm\" 8000"};
  const std::string vgiZoe = "tool\\vgi2qfm \"snd\\" + zoe + ".vgi\" \"snd\\out\\" + zoe +
                             ".qfm\"";
#ifdef _WIN32
  const Strings nulDevice = {"nothing copied: the source path snd\\nul.qsm " +
                             common::DeviceNameReason("NUL")};
  const Strings nulDeviceCopies = {};
#else
  const Strings nulDevice = {};
  const Strings nulDeviceCopies = {"snd\\nul.qsm -> snd\\out\\nul.qsm"};
#endif

  const Row rows[] = {
      // vgi and tfi: one converter, every outcome of it.
      {"vgi", "vgi Piano.vgi", {}, {vgi}, {vgi}, {}, {}, {}, Entry("piano"), piano},
      {"vgi not started", "vgi Piano.vgi", With("tool\\vgi2qfm", Outcome::kNotStarted),
       {vgi}, {vgi}, {"cannot start tool\\vgi2qfm: No such file or directory"},
       {}, {}, Entry("piano"), piano},
      // A program that cannot start because the tool directory is missing:
      // where it was looked for and how it is set up.
      {"vgi without a tool directory", "vgi Piano.vgi", noToolDirectory, {vgi}, {vgi},
       {"cannot start tool\\vgi2qfm: No such file or directory (" + noTool + ")"}, {}, {},
       Entry("piano"), piano},
      {"vgi killed", "vgi Piano.vgi", With("tool\\vgi2qfm", Outcome::kKilled),
       {vgi}, {vgi}, {"tool\\vgi2qfm did not finish: ended by signal 6 (Aborted)"},
       {}, {}, Entry("piano"), piano},
      {"vgi fails", "vgi Piano.vgi", With("tool\\vgi2qfm", Outcome::kFails),
       {vgi}, {vgi}, {"tool\\vgi2qfm failed: exit status 3"}, {}, {}, Entry("piano"), piano},
      // A converter that fails on a UTF-8 name the system does not find.
      {"vgi fails on a UTF-8 name under code page 1252", "vgi " + zoe + ".vgi",
       vgiFailsUnder1252, {vgiZoe}, {vgiZoe},
       {"tool\\vgi2qfm failed: exit status 3" + utf8Hint}, {}, {},
       Entry("zo\xC3\xAB"), Include("zo\xC3\xAB", zoe + ".qfm")},
      {"vgi leaves nothing", "vgi Piano.vgi", With("tool\\vgi2qfm", Outcome::kNoOutput),
       {vgi}, {vgi}, {"tool\\vgi2qfm left no output: snd\\out\\Piano.qfm is missing"},
       {}, {}, Entry("piano"), piano},
      {"vgi leaves an earlier output unwritten", "vgi Piano.vgi", earlierPianoUnwritten,
       {vgi}, {vgi}, {"tool\\vgi2qfm left no output: snd\\out\\Piano.qfm was not written"},
       {}, {}, Entry("piano"), piano},
      {"vgi replaces an earlier output", "vgi Piano.vgi", earlierPiano,
       {vgi}, {vgi}, {}, {}, {}, Entry("piano"), piano},
      {"vgi source with a NUL byte", "vgi Pia" + nul + "no.vgi", {},
       {"tool\\vgi2qfm \"snd\\Pia" + nul + "no.vgi\" \"snd\\out\\Pia" + nul + "no.qfm\""},
       {}, {"nothing started: the source path holds a NUL byte"}, {}, {},
       Entry("pia" + nul + "no"), Include("pia" + nul + "no", "Pia" + nul + "no.qfm")},
      {"tfi", "tfi Bass.tfi", {}, {tfi}, {tfi}, {}, {}, {}, Entry("bass"),
       Include("bass", "Bass.qfm")},
      {"tfi fails", "tfi Bass.tfi", With("tool\\tfi2qfm", Outcome::kFails), {tfi}, {tfi},
       {"tool\\tfi2qfm failed: exit status 3"}, {}, {}, Entry("bass"),
       Include("bass", "Bass.qfm")},

      // pcm: the rate tail, and what refuses a start.
      {"pcm", "pcm Hat.pcm 8000", {}, {pcm}, {pcm}, {}, {}, {}, Entry("hat"), hat},
      {"pcm v1", "pcm Hat.pcm 8000 v1", {},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"}, {}, {}, {}, Entry("hat"), hat},
      {"pcm V1", "pcm Hat.pcm 8000 V1", {}, {pcm}, {pcm}, {}, {}, {}, Entry("hat"), hat},
      // No rate: the sample is marked with the driver's default rate.
      {"pcm without a rate", "pcm Hat.pcm", {},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" )"},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" )"}, {}, {}, {}, Entry("hat"), hat,
       {"warning: no rate: the sample is marked with the driver's default rate; write v1 "
        "as the fourth field when that is meant"}},
      {"pcm leaves nothing", "pcm Hat.pcm 8000", With("tool\\pcm2qsm", Outcome::kNoOutput),
       {pcm}, {pcm}, {"tool\\pcm2qsm left no output: snd\\out\\Hat.qsm is missing"},
       {}, {}, Entry("hat"), hat},
      {"pcm rate with a NUL byte", "pcm Hat.pcm 80" + nul + "00", {},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm" 80)" + nul + "00"}, {},
       {"nothing started: the rate holds a NUL byte"}, {}, {}, Entry("hat"), hat},
      // A rate that is not passed on does not matter.
      {"pcm v1 rate with a NUL byte", "pcm Hat.pcm 80" + nul + "00 v1", {},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"},
       {R"(tool\pcm2qsm "snd\Hat.pcm" "snd\out\Hat.qsm")"}, {}, {}, {}, Entry("hat"), hat},

      // wav: sox then pcm2qsm, after tmp.raw is deleted under the lock.
      {"wav", "wav Kick.wav 8000", {}, wavRun, wavRun, {}, {}, tmpRaw, Entry("kick"), kick},
      {"wav v1", "wav Kick.wav 8000 v1", {},
       {sox, R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm")"},
       {sox, R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm")"}, {}, {}, tmpRaw,
       Entry("kick"), kick},
      {"wav without a rate", "wav Kick.wav", {},
       {R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v )",
        R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" )"},
       {R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v )",
        R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" )"},
       {}, {}, tmpRaw, Entry("kick"), kick,
       {"warning: no rate: sox keeps the sound's own rate, while the sample is marked with "
        "the driver's default rate"}},
      // pcm2qsm only runs on samples that sox made; its command line is
      // printed all the same.
      {"wav, sox not started", "wav Kick.wav 8000", With("tool\\sox", Outcome::kNotStarted),
       wavRun, {sox}, {"cannot start tool\\sox: No such file or directory (" + noSox + ")"},
       {}, tmpRaw, Entry("kick"), kick},
      {"wav, sox killed", "wav Kick.wav 8000", With("tool\\sox", Outcome::kKilled),
       wavRun, {sox}, {"tool\\sox did not finish: ended by signal 6 (Aborted)"}, {},
       tmpRaw, Entry("kick"), kick},
      {"wav, sox fails", "wav Kick.wav 8000", With("tool\\sox", Outcome::kFails),
       wavRun, {sox}, {"tool\\sox failed: exit status 3"}, {}, tmpRaw, Entry("kick"), kick},
      {"wav, sox fails on a UTF-8 name under code page 1252", "wav " + zoe + ".wav 8000",
       soxFailsUnder1252, wavZoe, {wavZoe[0]}, {"tool\\sox failed: exit status 3" + utf8Hint}, {},
       tmpRaw, Entry("zo\xC3\xAB"), Include("zo\xC3\xAB", zoe + ".qsm")},
      {"wav, sox leaves no tmp.raw", "wav Kick.wav 8000", With("tool\\sox", Outcome::kNoOutput),
       wavRun, {sox}, {"tool\\sox left no output: tmp.raw is missing"}, {}, tmpRaw,
       Entry("kick"), kick},
      // An empty tmp.raw from a sound file with room for samples: sox could
      // not write them (a full disk) and still exited 0.
      {"wav, sox leaves an empty tmp.raw", "wav Kick.wav 8000", emptyOfKick, wavRun, {sox},
       {"tool\\sox left no samples: tmp.raw is empty while snd\\Kick.wav holds 45 "
        "bytes (is the disk full?)"},
       {}, tmpRaw, Entry("kick"), kick},
      // A bare WAV header holds no sample: an empty tmp.raw is right.
      {"wav of no samples", "wav Kick.wav 8000", emptyOfBareKick, wavRun, wavRun, {}, {},
       tmpRaw, Entry("kick"), kick},
      {"wav, pcm2qsm fails", "wav Kick.wav 8000", With("tool\\pcm2qsm", Outcome::kFails),
       wavRun, wavRun, {"tool\\pcm2qsm failed: exit status 3"}, {}, tmpRaw,
       Entry("kick"), kick},
      {"wav, pcm2qsm leaves nothing", "wav Kick.wav 8000",
       With("tool\\pcm2qsm", Outcome::kNoOutput), wavRun, wavRun,
       {"tool\\pcm2qsm left no output: snd\\out\\Kick.qsm is missing"}, {}, tmpRaw,
       Entry("kick"), kick},
      // A tmp.raw that stays would hand pcm2qsm an earlier line's samples.
      {"wav, tmp.raw cannot be deleted", "wav Kick.wav 8000", deleteFails, wavRun, {},
       {"cannot delete tmp.raw, nothing started: Is a directory"}, {}, tmpRaw,
       Entry("kick"), kick},
      // Without the lock another run could swap the samples.
      {"wav, no lock", "wav Kick.wav 8000", lockFails, wavRun, {},
       {"cannot lock tmp.raw.lock, nothing started: Permission denied (tmp.raw.lock)"}, {},
       {}, Entry("kick"), kick},
      {"wav rate with a NUL byte", "wav Kick.wav 80" + nul + "00", {},
       {R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 80)" +
            nul + "00",
        R"(tool\pcm2qsm tmp.raw "snd\out\Kick.qsm" 80)" + nul + "00"},
       {}, {"nothing started: the rate holds a NUL byte"}, {}, {}, Entry("kick"), kick},

      // The copied kinds: qfm shows the quoted output path, qsm and qps the
      // source path.
      {"qsm", "qsm Snare.qsm", {}, {"QSM File snd\\Snare.qsm"}, {}, {},
       {"snd\\Snare.qsm -> snd\\out\\Snare.qsm"}, {}, Entry("snare"),
       Include("snare", "Snare.qsm")},
      {"qps", "qps Fade.qps", {}, {"QPS File snd\\Fade.qps"}, {}, {},
       {"snd\\Fade.qps -> snd\\out\\Fade.qps"}, {}, Entry("fade"), Include("fade", "Fade.qps")},
      {"qfm", "qfm Organ.qfm", {}, {"QFM File \"snd\\out\\Organ.qfm\""}, {}, {},
       {"snd\\Organ.qfm -> snd\\out\\Organ.qfm"}, {}, Entry("organ"),
       Include("organ", "Organ.qfm")},
      {"qsm copy fails", "qsm Snare.qsm", copyFails, {"QSM File snd\\Snare.qsm"}, {},
       {"cannot copy snd\\Snare.qsm to snd\\out\\Snare.qsm: No such file or directory"},
       {"snd\\Snare.qsm -> snd\\out\\Snare.qsm"}, {}, Entry("snare"),
       Include("snare", "Snare.qsm")},
      {"qsm copy of a UTF-8 name under code page 1252", "qsm " + zoe + ".qsm",
       utf8Under1252, {"QSM File snd\\" + zoe + ".qsm"}, {},
       {"cannot copy snd\\" + zoe + ".qsm to snd\\out\\" + zoe +
        ".qsm: No such file or directory; the list is saved as UTF-8 but Windows "
        "reads names in code page 1252: save the list in Notepad as ANSI"},
       {"snd\\" + zoe + ".qsm -> snd\\out\\" + zoe + ".qsm"}, {}, Entry("zo\xC3\xAB"),
       Include("zo\xC3\xAB", zoe + ".qsm")},
      {"qsm copy of a UTF-8 name under the UTF-8 code page", "qsm " + zoe + ".qsm",
       utf8UnderUtf8, {"QSM File snd\\" + zoe + ".qsm"}, {},
       {"cannot copy snd\\" + zoe + ".qsm to snd\\out\\" + zoe +
        ".qsm: No such file or directory"},
       {"snd\\" + zoe + ".qsm -> snd\\out\\" + zoe + ".qsm"}, {}, Entry("zo\xC3\xAB"),
       Include("zo\xC3\xAB", zoe + ".qsm")},
      {"qsm source with a NUL byte", "qsm Sn" + nul + "are.qsm", {},
       {"QSM File snd\\Sn" + nul + "are.qsm"}, {},
       {"nothing copied: the source path holds a NUL byte"}, {}, {},
       Entry("sn" + nul + "are"), Include("sn" + nul + "are", "Sn" + nul + "are.qsm")},
      // A device name is refused on Windows only.
      {"qsm of a device name", "qsm nul.qsm", {}, {"QSM File snd\\nul.qsm"}, {}, nulDevice,
       nulDeviceCopies, {}, Entry("nul"), Include("nul", "nul.qsm")},

      // A name that is missing, or that lends the rate a word: nothing is
      // started or copied, the console line and entry stay.
      {"vgi without a name", "vgi  Pad.vgi", {},
       {R"(tool\vgi2qfm "snd\\" "snd\out\.qfm")"}, {},
       {"nothing started: no file name after the kind word"}, {}, {}, Entry(""),
       Include("", ".qfm")},
      {"qsm without a name", "qsm", {}, {"QSM File snd\\"}, {},
       {"nothing copied: no file name after the kind word"}, {}, {}, Entry(""),
       Include("", "")},
      {"wav, quoted name with a space", R"(wav "Big Hit.wav" 8000)", {},
       {R"(tool\sox "snd\Big Hit.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v "Hit.wav\"")",
        R"(tool\pcm2qsm tmp.raw "snd\out\Big Hit.qsm" "Hit.wav\"")"},
       {}, {"nothing started: the rate was read from inside the quoted name \"Big Hit.wav\", "
            "as fields after the name are counted at every space; rename the file so "
            "that its name has no spaces"},
       {}, {}, Entry("big_hit"), Include("big_hit", "Big Hit.qsm")},
      {"pcm, quoted name with a space", R"(pcm "Big Hit.pcm" 8000 v1)", {},
       {R"(tool\pcm2qsm "snd\Big Hit.pcm" "snd\out\Big Hit.qsm" "Hit.pcm\"")"}, {},
       {"nothing started: the rate was read from inside the quoted name \"Big Hit.pcm\", "
        "as fields after the name are counted at every space; rename the file so "
        "that its name has no spaces"},
       {}, {}, Entry("big_hit"), Include("big_hit", "Big Hit.qsm")},
      {"wav, quoted name without a space", R"(wav "Kick.wav" 8000)", {},
       {R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)",
        pcmOfWav},
       {R"(tool\sox "snd\Kick.wav" -G -e unsigned -b 8 tmp.raw channels 1 rate -v 8000)",
        pcmOfWav},
       {}, {}, tmpRaw, Entry("kick"), kick},

      // nul, and kinds that are none: letter case and the whole word count.
      // Other kinds pass in silence; a kind word mistyped is reported, as
      // skipping it moves every later instrument up one place in the table.
      {"nul", "nul", {}, {"NULL INSTRUMENT..."}, {}, {}, {}, {},
       "    Quavi_ListEntry 0 ; 4 Empty/unused", {}},
      {"other kind", "mid Song.mid", {}, {}, {}, {}, {}, {}, "", {}},
      {"kind word with a letter added", "vgix Piano.vgi", {}, {}, {},
       {"skipped, no kind word: it resembles the kind word vgi; a line meant "
        "to be skipped starts with ; or #"},
       {}, {}, "", {}},
      {"empty line", "", {}, {}, {}, {}, {}, {}, "", {}},
      {"kind in capitals", "VGI Piano.vgi", {}, {}, {},
       {"skipped, no kind word: it resembles vgi, " + lowerCase}, {}, {}, "", {}},
      {"kind in mixed case", "Wav Kick.wav 8000", {}, {}, {},
       {"skipped, no kind word: it resembles wav, " + lowerCase}, {}, {}, "", {}},
      {"nul in capitals", "NUL", {}, {}, {},
       {"skipped, no kind word: it resembles nul, " + lowerCase}, {}, {}, "", {}},
      {"kind and a tab", "tfi\tBass.tfi", {}, {}, {},
       {"skipped, no kind word: it resembles tfi, " + lowerCase}, {}, {}, "", {}},
      {"kind in capitals and a no-break space", "QSM\xC2\xA0Snare.qsm", {}, {}, {},
       {"skipped, no kind word: it resembles qsm, " + lowerCase}, {}, {}, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RunState state = BuildRunState({"list.txt", "out", "snd"});
    state.lineIndex = 4;
    FakeLineIo io(row.script);
    list_fields::LineFields fields;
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
    EXPECT_EQ(state.failed, !reports.empty());
    Strings warnings;
    for (const std::string& warning : row.warnings) {
      warnings.push_back("list line 5 (" + fields.kind + "): " + warning);
    }
    EXPECT_EQ(io.warnings, warnings);
    EXPECT_EQ(io.copies, row.copies);
    EXPECT_EQ(io.deleted, row.deleted);
    ASSERT_EQ(state.includeBlocks.size(), row.includes.size());
    for (size_t i = 0; i < row.includes.size(); ++i) {
      EXPECT_EQ(state.includeBlocks[i].label, row.includes[i].label);
      EXPECT_EQ(state.includeBlocks[i].includePath, row.includes[i].includePath);
    }
    // A wav line deletes tmp.raw only under the lock and lets it go at its
    // end.
    EXPECT_EQ(io.locks - (row.script.lockFails ? 1 : 0),
              static_cast<int>(row.deleted.size()));
    EXPECT_EQ(io.unlocks, fields.kind == "wav" ? 1 : 0);
    // The programs started are the kind table's, in its order: all of them,
    // or (after a failure) the ones before it.
    Strings programs;
    for (const std::string& line : io.started) {
      programs.push_back(command_line::Split(line)[0]);
    }
    const kinds::KindWork& work = kinds::WorkOfKind(fields.kind);
    const Strings table(work.programs.begin(), work.programs.end());
    ASSERT_LE(programs.size(), table.size());
    EXPECT_TRUE(std::equal(programs.begin(), programs.end(), table.begin()));
    EXPECT_TRUE(programs.size() == table.size() || state.failed);
    // An earlier file that no program replaced keeps its time.
    for (const auto& [path, earlier] : io.before) {
      const platform::FileStamp now = io.Stamp(path);
      if (now.file == earlier.file) {
        EXPECT_EQ(now.modified, earlier.modified) << path;
      }
    }
  }
}

// How the converters are set up is told once a run, not at every line.
TEST(ConvertLineTest, HowToolsAreSetUpIsToldOnce) {
  Script script;
  script.noToolDirectory = true;
  script.programs["tool\\sox"] = Outcome::kNotStarted;
  script.programs["tool\\tfi2qfm"] = Outcome::kNotStarted;
  FakeLineIo io(script);
  RunState state = BuildRunState({"list.txt", "out", "snd"});
  for (const std::string line : {"tfi a.tfi", "wav b.wav 8000", "tfi c.tfi"}) {
    JudgedAndConverted(line, &state, &io);
    ++state.lineIndex;
  }
  ASSERT_EQ(io.reports.size(), 3u);
  EXPECT_NE(io.reports[0].find("(no "), std::string::npos) << io.reports[0];
  // The missing tool directory said it all: no word on sox after it.
  EXPECT_EQ(io.reports[1], "list line 2 (wav): cannot start tool\\sox: No such file or directory");
  EXPECT_EQ(io.reports[2], "list line 3 (tfi): cannot start tool\\tfi2qfm: No such file or directory");
}

}  // namespace
}  // namespace conversion
