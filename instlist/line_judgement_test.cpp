/*
 * Runs JudgeLine over a table of list lines and compares the kind, the made file and the full list
 * of findings with what each row expects. The sources' bytes come from an in-memory SourceLooks
 * keyed by list path, so the table needs no sound files on disk. Each finding is flattened to one
 * string whose first letter gives its severity and effect, which lets a row state the words, order
 * and number of its findings in one vector. A second test runs the real SourceLooks against the
 * file system.
 */
#include "line_judgement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver_file.h"

namespace line_judgement {
namespace {

using kinds::Format;
using kinds::Kind;

// Sources by their path in the list, with their bytes.
class FakeLooks : public SourceLooks {
 public:
  // Keys are matched exactly, so they take the form JudgeLine looks up: base directory, backslash,
  // name, as in snd\organ.qfm, on Windows and elsewhere alike.
  std::map<std::string, std::string> files;
  SourceLook Look(const std::string& path) override {
    const auto found = files.find(path);
    // A path not in the map gets a look with exists and regular false, as a missing file does.
    // WrongType passes such a source without a finding, which is why the row for qsm gone.qsm
    // expects none.
    if (found == files.end()) return {};
    // The size is that of the whole contents while the head is cut at driver_file::kHeadSize, so
    // rules that go by size see the true one.
    return {true, true, found->second.size(),
            found->second.substr(0, driver_file::kHeadSize)};
  }
};

// Makes 30 bytes that are zero but for the last, at offset 29. The judgement accepts 0xC0 and 0x00
// there and refuses 0xC8, which differs from 0xC0 in bit 3 alone, so the one parameter makes both
// accepted and refused files.
std::string Qfm(unsigned byte29 = 0xC0) {
  std::string qfm(30, '\0');
  qfm[29] = static_cast<char>(byte29);
  return qfm;
}

// The header is six bytes: two zeros, then the sample count with its high byte first. Qsm(7) is 6
// + 7 + 1 = 14 bytes long; cut to 10 it still has a header that counts 7, the mismatch that the
// short.qsm row expects to be reported.
std::string Qsm(std::uint32_t count) {
  std::string qsm = {0, 0, static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                     static_cast<char>(count >> 8), static_cast<char>(count)};
  // An odd count gets one byte of padding: count & 1 is 1 for 7, so eight bytes follow the header.
  return qsm + std::string(count + (count & 1), '\x80');
}

// The first 16 bytes are the start of a WAV file and the rest is filler up to 52. The size field
// holds 0x2C, or 44, which is 52 less the 8 bytes of the RIFF word and the field itself.
std::string Wav() {
  // The length is passed because the literal holds NUL bytes; built from the bare pointer, the
  // string would end after five characters.
  std::string wav("RIFF\x2C\0\0\0WAVEfmt ", 16);
  wav.resize(52, '\x80');
  return wav;
}

// Spelled out here, not taken from kCommentAdvice, so a change of those words makes the rows fail.
const char kAdvice[] = "a line meant to be skipped starts with ; or #";

// Names as make and Ninja see them, and how a list is to be saved.
#ifdef _WIN32
const std::string kSnd = "snd\\";
// JudgeEncoding in list_encoding.cpp picks its words by the same _WIN32 test, so the two pairs
// have to change together.
const std::string kSaveAs = "save it as ANSI";
#else
// DependencyNameFinding passes names through platform::NativePath before it reports them, so the
// separator in its words follows the platform. The paths in wrong-type findings keep their
// backslashes.
const std::string kSnd = "snd/";
const std::string kSaveAs = "save it as UTF-8 without a byte-order mark";
#endif

// One line at index 3 (line 4), unless it is a first line, with what the
// judgement must find: the kind, the made file and its format, and each
// finding as "E " (an error that stops the line), "e " (an error that does
// not), "W " (a warning of the line), "w " (a warning of the list) or "N "
// (a name make or Ninja cannot read back, a warning), then its words.
struct Row {
  const char* what;
  std::string line;
  Kind kind;
  // The name without a directory, empty for a line that makes no file; the expected path is
  // derived from it.
  std::string made;
  Format format;
  // In the order JudgeLine adds them, since whole vectors are compared.
  std::vector<std::string> findings;
  std::int64_t lineIndex = 3;
  // Matters at index 0 only, where the check for lone CRs asks for it.
  bool endedAtLf = true;
};

TEST(LineJudgementTest, EveryKindAndEveryFinding) {
  FakeLooks looks;
  // Sources that rows name but this map lacks, such as gone.qsm, are seen as missing. The bytes of
  // fade.qps have RIFF and WAVE where a WAV file has them, so its row shows that a qps source is
  // not judged by type.
  looks.files = {
      {"snd\\organ.qfm", Qfm()},          {"snd\\muted.qfm", Qfm(0x00)},
      {"snd\\bit3.qfm", Qfm(0xC8)},
      {"snd\\lead.tfi", std::string(42, '\x01')},
      {"snd\\beep.qsm", Qsm(7)},          {"snd\\short.qsm", Qsm(7).substr(0, 10)},
      {"snd\\organ.vgi", std::string(43, '\x01')},
      {"snd\\kick.wav", Wav()},           {"snd\\fm.qsm", Qfm()},
      {"snd\\hat.pcm", "\x80\x81\x82"},   {"snd\\fade.qps", "RIFF....WAVE"},
      {"snd\\a.tfi", std::string(42, '\x01')},
  };
  // The tail shared by findings where ResembledKind matched, such as WAV or tfi followed by a tab.
  // A word that MistypedKind matched is reported without it.
  const std::string lowerCase =
      "but kind words are lower case and followed by one space; ";
  // With two spaces after tfi the source name is empty, yet the made name is already .qfm when the
  // line is stopped. In the row for wav "Big Hit.wav" 8000 the rate field reads Hit.wav", which is
  // not empty, so no missing-rate warning joins the error. Both names of the x!=touch row hold the
  // same characters, but DependencyNameFinding returns at the first, the source. Among the
  // first-line rows, nul\rnul fails because a piece of it is a kind word, while two comments
  // joined by a CR just warn.
  const Row rows[] = {
      {"conversion", "vgi piano.vgi", Kind::kVgi, "piano.qfm", Format::kQfm, {}},
      {"empty entry", "nul", Kind::kNul, "", Format::kNone, {}},
      {"copy", "qfm organ.qfm", Kind::kQfm, "organ.qfm", Format::kQfm, {}},
      {"sample", "wav kick.wav 8000", Kind::kWav, "kick.qsm", Format::kQsm, {}},
      {"qps unjudged", "qps fade.qps", Kind::kQps, "fade.qps", Format::kQps, {}},
      {"missing source, for the copy to report", "qsm gone.qsm", Kind::kQsm,
       "gone.qsm", Format::kQsm, {}},
      {"wav without a rate", "wav kick.wav", Kind::kWav, "kick.qsm", Format::kQsm,
       {"W list line 4 (wav): no rate: sox keeps the sound's own rate, while the "
        "sample is marked with the driver's default rate"}},
      {"pcm without a rate", "pcm hat.pcm", Kind::kPcm, "hat.qsm", Format::kQsm,
       {"W list line 4 (pcm): no rate: the sample is marked with the driver's "
        "default rate; write v1 as the fourth field when that is meant"}},
      {"pcm without a rate on purpose", "pcm hat.pcm 0 v1", Kind::kPcm, "hat.qsm",
       Format::kQsm, {}},
      {"quoted name with the rate", "wav \"Big Hit.wav\" 8000", Kind::kWav,
       "Big Hit.qsm", Format::kQsm,
       {"E list line 4 (wav): nothing started: the rate was read from inside the "
        "quoted name \"Big Hit.wav\", as fields after the name are counted at "
        "every space; rename the file so that its name has no spaces"}},
      {"quoted name on a copy", "qsm \"Big Hit.qsm\"", Kind::kQsm, "Big Hit.qsm",
       Format::kQsm, {}},
      {"no name", "tfi  bass.tfi", Kind::kTfi, ".qfm", Format::kQfm,
       {"E list line 4 (tfi): nothing started: no file name after the kind word"}},
      // Kind words mistyped fail the run; comments and other words do not.
      {"capitals", "WAV kick.wav 8000", Kind::kNone, "", Format::kNone,
       {"e list line 4 (WAV): skipped, no kind word: it resembles wav, " + lowerCase +
        kAdvice}},
      {"a tab", "tfi\tbass.tfi", Kind::kNone, "", Format::kNone,
       {"e list line 4 (tfi\tbass.tfi): skipped, no kind word: it resembles tfi, " +
        lowerCase + kAdvice}},
      {"neighbours swapped", "tif lead.tfi", Kind::kNone, "", Format::kNone,
       {std::string("e list line 4 (tif): skipped, no kind word: it resembles the "
                    "kind word tfi; ") + kAdvice}},
      {"a letter added", "wavv kick.wav", Kind::kNone, "", Format::kNone,
       {std::string("e list line 4 (wavv): skipped, no kind word: it resembles the "
                    "kind word wav; ") + kAdvice}},
      {"a letter changed", "pcn hat.pcm", Kind::kNone, "", Format::kNone,
       {std::string("e list line 4 (pcn): skipped, no kind word: it resembles the "
                    "kind word pcm; ") + kAdvice}},
      {"a letter dropped, no name", "qs", Kind::kNone, "", Format::kNone,
       {std::string("e list line 4 (qs): skipped, no kind word: it resembles the "
                    "kind word qsm; ") + kAdvice}},
      {"any word before a kind's file", "sample kick.WAV 8000", Kind::kNone, "",
       Format::kNone,
       {std::string("e list line 4 (sample): skipped, no kind word: it names "
                    "kick.WAV, a file of the kind wav; ") + kAdvice}},
      {"comment with ;", ";tif lead.tfi", Kind::kNone, "", Format::kNone, {}},
      {"comment with #", "# wav kick.wav 8000", Kind::kNone, "", Format::kNone, {}},
      {"other word", "mid song.mid", Kind::kNone, "", Format::kNone, {}},
      {"leading space", " tfi lead.tfi", Kind::kNone, "", Format::kNone, {}},
      {"empty line", "", Kind::kNone, "", Format::kNone, {}},
      // Files of the wrong type.
      {"qfm of a TFI", "qfm lead.tfi", Kind::kQfm, "lead.tfi", Format::kQfm,
       {"E list line 4 (qfm): nothing copied: snd\\lead.tfi is no QFM file: it "
        "looks like a TFI instrument by its size (tfi2qfm makes a QFM file of it); "
        "the kind word tfi takes it"}},
      {"qfm of a VGI", "qfm organ.vgi", Kind::kQfm, "organ.vgi", Format::kQfm,
       {"E list line 4 (qfm): nothing copied: snd\\organ.vgi is no QFM file: it "
        "looks like a VGI instrument by its size (vgi2qfm makes a QFM file of it); "
        "the kind word vgi takes it"}},
      {"qfm of no register's values", "qfm bit3.qfm", Kind::kQfm, "bit3.qfm",
       Format::kQfm,
       {"E list line 4 (qfm): nothing copied: snd\\bit3.qfm is no QFM file: it "
        "looks like a QFM file by its size, but its byte 29 (register $B4: "
        "speakers, AMS and FMS) is $C8, which no QFM file holds"}},
      {"qfm that plays on no speaker", "qfm muted.qfm", Kind::kQfm, "muted.qfm",
       Format::kQfm, {}},
      {"qsm of raw samples", "qsm hat.pcm", Kind::kQsm, "hat.pcm", Format::kQsm,
       {"E list line 4 (qsm): nothing copied: snd\\hat.pcm is no QSM file: it "
        "looks like too short for either (3 bytes)"}},
      {"qsm cut short", "qsm short.qsm", Kind::kQsm, "short.qsm", Format::kQsm,
       {"E list line 4 (qsm): nothing copied: snd\\short.qsm is no QSM file: it "
        "looks like no QFM file (30 bytes), and no QSM file: its header would count "
        "7 samples, a file of 14 bytes, but it has 10"}},
      {"qsm of a QFM", "qsm fm.qsm", Kind::kQsm, "fm.qsm", Format::kQsm,
       {"E list line 4 (qsm): nothing copied: snd\\fm.qsm is no QSM file: it looks "
        "like a QFM instrument; the kind word qfm takes it"}},
      {"qsm of a WAV", "qsm kick.wav", Kind::kQsm, "kick.wav", Format::kQsm,
       {"E list line 4 (qsm): nothing copied: snd\\kick.wav is no QSM file: it "
        "looks like a WAV file; the kind word wav takes it"}},
      {"pcm of a WAV", "pcm kick.wav 8000", Kind::kPcm, "kick.qsm", Format::kQsm,
       {"E list line 4 (pcm): nothing started: snd\\kick.wav is no raw sample: it "
        "looks like a WAV file, whose header would be played as sound; the kind "
        "word wav takes it"}},
      {"qsm of a QSM", "qsm beep.qsm", Kind::kQsm, "beep.qsm", Format::kQsm, {}},
      {"tfi left to its converter", "tfi organ.vgi", Kind::kTfi, "organ.qfm",
       Format::kQfm, {}},
      // Names make or Ninja cannot read back warn; names escaped exactly pass.
      {"make's shell assignment", "tfi x!=touch${IFS}PWNED.tfi", Kind::kTfi,
       "x!=touch${IFS}PWNED.qfm", Format::kQfm,
       {"N list line 4 (tfi): make and Ninja cannot read the name " + kSnd +
        "x!=touch${IFS}PWNED.tfi back from a dependency file (make reads '=' "
        "as a variable assignment (\"!=\" runs a command)); rename the file"}},
      {"a recipe's start", "qps a;b.qps", Kind::kQps, "a;b.qps", Format::kQps,
       {"N list line 4 (qps): make and Ninja cannot read the name " + kSnd +
        "a;b.qps back from a dependency file (make reads ';' as the start of a "
        "command); rename the file"}},
      {"escaped exactly", "qps \"a b#c$d.qps\"", Kind::kQps, "a b#c$d.qps",
       Format::kQps, {}},
      // The first line shows the list's encoding.
      {"byte-order mark", "\xEF\xBB\xBFtfi a.tfi", Kind::kNone, "", Format::kNone,
       {"e list.txt: starts with a UTF-8 byte-order mark, which is read as part of "
        "the first line; " + kSaveAs},
       0},
      {"UTF-16", std::string("\xFF\xFEt\0f\0i\0", 8), Kind::kNone, "", Format::kNone,
       {"e list.txt: looks like UTF-16 text, whose bytes match no kind word; " +
        kSaveAs},
       0},
      {"lone CRs that cost an instrument", "nul\rnul", Kind::kNone, "",
       Format::kNone,
       {"e list.txt: has line ends of a lone CR, so it is read as one line; save "
        "it with LF or CR LF line ends"},
       0, false},
      {"lone CRs between comments", "; a\r; b", Kind::kNone, "", Format::kNone,
       {"w list.txt: has line ends of a lone CR, so it is read as one line; save "
        "it with LF or CR LF line ends"},
       0, false},
  };
  for (const Row& row : rows) {
    // The EXPECT checks below do not end the loop when they fail, so this trace tells which row a
    // message belongs to.
    SCOPED_TRACE(row.what);
    const RunState state = BuildRunState({"list.txt", "out", "snd"});
    const Verdict verdict =
        JudgeLine(row.line, row.lineIndex, row.endedAtLf, state, &looks);
    EXPECT_EQ(verdict.kind, row.kind);
    EXPECT_EQ(verdict.madeName, row.made);
    // The output directory lies below the base directory, so piano.qfm is expected at
    // snd\out\piano.qfm. A line that makes nothing must leave the path empty too.
    EXPECT_EQ(verdict.madePath, row.made.empty() ? "" : "snd\\out\\" + row.made);
    EXPECT_EQ(verdict.madeFormat, row.format);
    std::vector<std::string> findings;
    bool errors = false;
    for (const Finding& finding : verdict.findings) {
      const bool error = finding.severity == Severity::kError;
      errors = errors || error;
      // Encoding findings carry the list's path in what; the others start with the name of the
      // line.
      const bool ofTheList = finding.what == state.listPath;
      // The dependency name flag is tested first, because such a finding is otherwise an ordinary
      // warning and would be marked W.
      const char* mark = finding.dependencyName ? "N "
                         : error ? (finding.stopsLine ? "E " : "e ")
                                 : (ofTheList ? "w " : "W ");
      // The marks have no letter for a warning that stops its line, so that combination is ruled
      // out here instead of passing as a plain warning.
      EXPECT_FALSE(finding.stopsLine && !error);
      findings.push_back(mark + finding.what + ": " + finding.why);
    }
    // An unexpected extra finding fails the row just as a missing one does.
    EXPECT_EQ(findings, row.findings);
    // Fails must be true exactly when some finding is an error, whether or not it stops the line:
    // the WAV kick.wav row fails the run although its finding stops nothing.
    EXPECT_EQ(verdict.Fails(), errors);
  }
}

// Works relative to the directory the test runs in, and relies on no file of the odd name below
// being there.
TEST(LineJudgementTest, SystemLooksReadOnlyTheHeadOfARegularFile) {
  SystemSourceLooks looks;
  EXPECT_FALSE(looks.Look("no such file here.qsm").exists);
  const SourceLook directory = looks.Look(".");
  EXPECT_TRUE(directory.exists);
  EXPECT_FALSE(directory.regular);
  // Look returns before opening anything that is not a regular file, so the head has to stay
  // empty.
  EXPECT_TRUE(directory.head.empty());
}

}  // namespace
}  // namespace line_judgement
