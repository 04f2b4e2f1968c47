/*
 * Runs a table of list lines through the field routines, called one by one and again through
 * DeriveLine, and holds both to the same expected strings. Two shorter tests cover field numbers
 * near and past a line's end, and what a label leaves unchanged. The table is constant and the
 * tests share nothing else, so their order does not matter.
 */
#include "list_fields.h"
#include "list_fields_support.h"

#include <gtest/gtest.h>

namespace list_fields {
namespace {

// `rate` and `variant` are the expected fields 2 and 3, split without regard to the kind, so they
// may hold odd text: for `vgi "Bass Lead.vgi"` field 2 is `Lead.vgi"`, because that line is split
// at spaces and a quote mark counts just where a line or field starts.
struct LineCase {
  std::string line;
  std::string kind, sourceName, rate, variant, stem, label;
};

// Every column for the lines that matter: quoting, runs of spaces, tabs,
// short names, and trailing spaces.
const LineCase kCases[] = {
    {"vgi piano.vgi", "vgi", "piano.vgi", "", "", "piano", "piano"},
    {"wav kick.wav 8000 v1", "wav", "kick.wav", "8000", "v1", "kick", "kick"},
    {"wav Snare.WAV 8000", "wav", "Snare.WAV", "8000", "", "Snare", "snare"},
    {"wav kick.wav 8000 v1 extra", "wav", "kick.wav", "8000", "v1", "kick", "kick"},
    {"wav kick-1.wav 8000 v1", "wav", "kick-1.wav", "8000", "v1", "kick-1", "kick-1"},
    {"vgi \"Bass Lead.vgi\"", "vgi", "Bass Lead.vgi", "Lead.vgi\"", "", "Bass Lead", "bass_lead"},
    {"qfm \"Lead One.qfm\"", "qfm", "Lead One.qfm", "One.qfm\"", "", "Lead One", "lead_one"},
    {"wav \"my kick.wav\" 8000 v1", "wav", "my kick.wav", "kick.wav\"", "8000", "my kick", "my_kick"},
    {"tfi Bass Lead.tfi", "tfi", "Bass", "Lead.tfi", "", "", ""},
    {"vgi \"My  Pad.vgi\"", "vgi", "My  Pad.vgi", "", "", "My  Pad", "my__pad"},
    {"qps \"env one.qps", "qps", "env one.qps", "one.qps", "", "env one", "env_one"},
    {"vgi \"Pad .vgi  \"", "vgi", "Pad .vgi", ".vgi", "", "Pad ", "pad_"},
    {"vgi piano.vgi   ", "vgi", "piano.vgi", "", "", "piano", "piano"},
    {"wav  kick.wav 8000 v1", "wav", "", "8000", "v1", "", ""},
    {"pcm hat.pcm  8000 v1", "pcm", "hat.pcm", "", "v1", "hat", "hat"},
    {"wav kick.wav   8000 v1", "wav", "kick.wav", "", "8000", "kick", "kick"},
    {"wav kick.wav 8000  v1", "wav", "kick.wav", "8000", "", "kick", "kick"},
    {"vgi  piano.vgi", "vgi", "", "", "", "", ""},
    {" vgi piano.vgi", "", "vgi", "piano.vgi", "", "vgi", "vgi"},
    {"vgi\tpiano.vgi", "vgi\tpiano.vgi", "", "", "", "", ""},
    {"\"vgi\" piano.vgi", "vgi", "", "", "", "", ""},
    {"\"vgi\"piano.vgi x", "vgi", "piano.vgi", "", "", "piano", "piano"},
    {"vgi \"\"", "vgi", "", "", "", "", ""},
    {"nul", "nul", "", "", "", "", ""},
    {"vgi", "vgi", "", "", "", "", ""},
    {"", "", "", "", "", "", ""},
    {"qfm abc", "qfm", "abc", "", "", "abc", "abc"},
    {"qfm abcd", "qfm", "abcd", "", "", "", ""},
    {"qfm abcde", "qfm", "abcde", "", "", "a", "a"},
    // A field ends at trailing NUL bytes too, but a tab is kept.
    {std::string("pcm a.pcm 8000\0\0", 17), "pcm", "a.pcm", "8000", "", "a", "a"},
    {"pcm a.pcm 8000\t", "pcm", "a.pcm", "8000\t", "", "a", "a"},
    // A space at the end opens one more, empty field.
    {"wav k.wav 8000 ", "wav", "k.wav", "8000", "", "k", "k"},
};

TEST(ListFieldsTest, DerivesEveryValueOfALine) {
  for (const LineCase& c : kCases) {
    // The brackets make spaces at the end of a line visible in a failure message.
    SCOPED_TRACE("line: [" + c.line + "]");
    EXPECT_EQ(FirstField(c.line), c.kind);
    EXPECT_EQ(FieldAt(c.line, 1), c.sourceName);
    EXPECT_EQ(FieldAt(c.line, 2), c.rate);
    EXPECT_EQ(FieldAt(c.line, 3), c.variant);
    EXPECT_EQ(Stem(FieldAt(c.line, 1)), c.stem);
    EXPECT_EQ(Label(FieldAt(c.line, 1)), c.label);
    const LineFields fields = DeriveLine(c.line, "D:\\snd");
    EXPECT_EQ(fields.kind, c.kind);
    EXPECT_EQ(fields.sourceName, c.sourceName);
    // The path is joined even for an empty name: the "nul" row expects "D:\snd\" with nothing
    // after the backslash.
    EXPECT_EQ(fields.sourcePath, "D:\\snd\\" + c.sourceName);
    EXPECT_EQ(fields.label, c.label);
  }
}

TEST(ListFieldsTest, FieldBeyondTheLastIsEmpty) {
  // The second search for a space finds none, which ends the passes early.
  EXPECT_EQ(FieldAt("wav a.wav", 5), "");
  // The spaces used are at 3, 9, 11, 13 and 15. After a one-character field, the search from two
  // past the last space lands right on the next one.
  EXPECT_EQ(FieldAt("wav a.wav 1 2 3 4 5", 5), "4");
}

TEST(ListFieldsTest, LabelChangesOnlySpacesAndLetterCase) {
  // Just the last four characters go, so the inner ".X" stays and is lower-cased.
  EXPECT_EQ(Label("Kick Drum-2.X.wav"), "kick_drum-2.x");
  EXPECT_EQ(Label("A_B C.wav"), "a_b_c");
}

}  // namespace
}  // namespace list_fields
