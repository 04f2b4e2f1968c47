// Black-box tests of the converters: the built programs run on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

using Files = std::vector<std::string>;

// Operators with detune 3 (no detune) and every other field 0, except the
// ones set below; algorithm 4, feedback 2.
std::string Instrument(bool vgi) {
  // Two leading bytes and four blocks of ten make 42 bytes; the VGI form has one more byte at
  // index 2, which moves every block up by one and gives 43.
  std::string bytes = {4, 2};
  if (vgi) bytes.push_back(0x21);  // AMS 2, FMS 1
  for (int op = 0; op < 4; ++op) {
    std::string block(10, '\0');
    // Multiple and total level differ per operator (1 to 4, and 0, 10, 20, 30), so swapped
    // operators would show in the output.
    block[0] = static_cast<char>(op + 1);  // multiple
    block[1] = 3;                          // detune: none
    block[2] = static_cast<char>(op * 10); // total level
    block[4] = 31;                         // attack rate
    bytes += block;
  }
  return bytes;
}

// The expected output for Instrument(): 13 bytes given here, 16 zeros and `b4`, 30 in all. Only
// the last byte depends on the input format.
std::string QfmOf(char b4) {
  // The explicit length 13 is needed because the literal holds a zero byte at index 5, where a
  // plain conversion to std::string would stop.
  return std::string("\x14"               // $B0: feedback 2 * 8 + algorithm 4
                     "\x01\x02\x03\x04"   // $30
                     "\x00\x0A\x14\x1E"   // $40
                     "\x1F\x1F\x1F\x1F",  // $50
                     13) +
         std::string(16, '\0') + b4;
}

// Shared check for a run that must work: status 0 and nothing printed on either stream.
void ExpectQuietSuccess(const ProgramRun& run) {
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(Converters, FmInstrumentsConvertIntoQfm) {
  TempDir dir;
  dir.Write("lead.vgi", Instrument(true));
  dir.Write("bass.tfi", Instrument(false));
  ExpectQuietSuccess(RunIn(dir.path(), VGI2QFM_EXE, {"lead.vgi", "lead.qfm"}));
  ExpectQuietSuccess(RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "bass.qfm"}));
  // The VGI byte 0x21 reappears in the low bits: 0xC0 | 0x21 = 0xE1. A TFI file has no such byte,
  // so 0xC0 stands alone.
  EXPECT_EQ(dir.Read("lead.qfm"), QfmOf('\xE1'));
  EXPECT_EQ(dir.Read("bass.qfm"), QfmOf('\xC0'));
}

TEST(Converters, OutputReplacesAnExistingFile) {
  TempDir dir;
  dir.Write("bass.tfi", Instrument(false));
  // The old content, 100 bytes, is longer than either result (30 and 8 bytes), so a file
  // overwritten without being cut short would fail the comparison.
  dir.Write("out/bass.qfm", std::string(100, 'x'));
  dir.Write("kick.raw", "\x10\x20");
  dir.Write("out/kick.qsm", std::string(100, 'x'));
  ExpectQuietSuccess(RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "out/bass.qfm"}));
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"kick.raw", "out/kick.qsm"}));
  EXPECT_EQ(dir.Read("out/bass.qfm"), QfmOf('\xC0'));
  EXPECT_EQ(dir.Read("out/kick.qsm"), std::string("\0\0\0\0\0\x02\x10\x20", 8));
  // The full listing also proves that no helper file stays behind next to the outputs.
  EXPECT_EQ(dir.Entries(),
            (Files{"bass.tfi", "kick.raw", "out/", "out/bass.qfm", "out/kick.qsm"}));
}

TEST(Converters, SamplesWithAndWithoutRate) {
  TempDir dir;
  // An odd number of samples: the expected files still give the length as 3, but end in an extra
  // 0x80 that makes the data even.
  dir.Write("hat.pcm", "\x7F\x80\x81");
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"hat.pcm", "a.qsm", "8000"}));
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"hat.pcm", "b.qsm"}));
  // The rate comes first, high byte first: 8000 is 0x1F40. Without a rate argument both bytes are
  // 0.
  EXPECT_EQ(dir.Read("a.qsm"), std::string("\x1F\x40\0\0\0\x03\x7F\x80\x81\x80", 10));
  EXPECT_EQ(dir.Read("b.qsm"), std::string("\0\0\0\0\0\x03\x7F\x80\x81\x80", 10));
}

TEST(Converters, NamesThatAShellWouldActOnAreJustNames) {
#ifdef _WIN32
  GTEST_SKIP() << "these names hold characters Windows file names cannot";
#endif
  TempDir dir;
  const std::string in = "my \"odd\" $(x) & name;.pcm";
  const std::string out = "it's | a \\ name.qsm";
  dir.Write(in, "\x01\x02");
  // 65535 is the highest rate accepted and fills both rate bytes with 0xFF.
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {in, out, "65535"}));
  EXPECT_EQ(dir.Read(out), std::string("\xFF\xFF\0\0\0\x02\x01\x02", 8));
  // Exactly two entries: a shell that split or expanded either name would leave other files or
  // none. The output is listed first because 'i' sorts before 'm'.
  EXPECT_EQ(dir.Entries(), (Files{out, in}));
}

TEST(Converters, WrongNumberOfArgumentsPrintsUsage) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* usage;
  } cases[] = {
      {VGI2QFM_EXE, {}, "usage: vgi2qfm INPUT OUTPUT\n"},
      {VGI2QFM_EXE, {"a.vgi"}, "usage: vgi2qfm INPUT OUTPUT\n"},
      {TFI2QFM_EXE, {"a.tfi", "a.qfm", "extra"}, "usage: tfi2qfm INPUT OUTPUT\n"},
      {PCM2QSM_EXE, {"a.pcm"}, "usage: pcm2qsm INPUT OUTPUT [RATE]\n"},
      {PCM2QSM_EXE, {"a.pcm", "a.qsm", "8000", "v1"},
       "usage: pcm2qsm INPUT OUTPUT [RATE]\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The inputs exist in every case, so the number of arguments is the only thing left to
    // complain about.
    dir.Write("a.vgi", Instrument(true));
    dir.Write("a.tfi", Instrument(false));
    dir.Write("a.pcm", "\x01");
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    // Status 2 marks wrong usage, apart from the 1 expected for bad input.
    EXPECT_EQ(run.exitStatus, 2) << c.usage;
    EXPECT_EQ(run.err, c.usage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), (Files{"a.pcm", "a.tfi", "a.vgi"}));
  }
}

TEST(Converters, BadInputIsOneLineAndLeavesNoOutput) {
  std::string badTfi = Instrument(false);
  // Skips the two leading bytes and operator 0's block to reach offset 4 of the next one: 2 + 10 +
  // 4 = 16, the byte the message names. Operators count from 0, and 40 is above the limit of 31.
  badTfi[2 + 10 + 4] = 40;  // operator 1 attack rate
  std::string badVgi = Instrument(true);
  // Sets bit 7, which belongs to neither AMS nor FMS; the message must show it as 128, not as a
  // negative char.
  badVgi[2] = static_cast<char>(0x80);
  struct Case {
    const char* program;
    std::string input;        // written as in.dat unless empty
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {TFI2QFM_EXE, badTfi, {"in.dat", "out.qfm"},
       "tfi2qfm: in.dat: byte 16 (operator 1 attack rate) is 40, allowed 0-31\n"},
      {VGI2QFM_EXE, badVgi, {"in.dat", "out.qfm"},
       "vgi2qfm: in.dat: byte 2 (AMS and FMS) is 128, allowed AMS 0-3 in bits "
       "4-5 and FMS 0-7 in bits 0-2, other bits 0\n"},
      {TFI2QFM_EXE, Instrument(true), {"in.dat", "out.qfm"},
       "tfi2qfm: in.dat: is longer than 42 bytes, a TFI instrument is exactly "
       "42 bytes\n"},
      {VGI2QFM_EXE, Instrument(false), {"in.dat", "out.qfm"},
       "vgi2qfm: in.dat: is 42 bytes, a VGI instrument is exactly 43 bytes\n"},
      {VGI2QFM_EXE, "", {"missing.vgi", "out.qfm"},
       "vgi2qfm: missing.vgi: cannot open: No such file or directory\n"},
      {TFI2QFM_EXE, Instrument(false), {"in.dat", "no/out.qfm"},
       "tfi2qfm: no/out.qfm: cannot create: No such file or directory\n"},
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", "0"},
       "pcm2qsm: in.dat: rate \"0\" is not a whole number from 1 to 65535\n"},
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", "65536"},
       "pcm2qsm: in.dat: rate \"65536\" is not a whole number from 1 to 65535\n"},
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", "8000&x"},
       "pcm2qsm: in.dat: rate \"8000&x\" is not a whole number from 1 to 65535\n"},
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", ""},
       "pcm2qsm: in.dat: rate \"\" is not a whole number from 1 to 65535\n"},
      {PCM2QSM_EXE, "", {"tmp.raw", "out.qsm"},
       "pcm2qsm: tmp.raw: cannot open: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Cases with empty input name a file that was never written, which brings about the "cannot
    // open" message.
    if (!c.input.empty()) dir.Write("in.dat", c.input);
    // Taken after the input is written, so the comparison below catches a partial output file as
    // well as a newly made "no" directory.
    const Files before = dir.Entries();
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.message;
    // Compares the whole stream, so a second line or a differently worded one fails too.
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), before) << c.message;
  }
}

}  // namespace
