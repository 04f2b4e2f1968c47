// Black-box tests of the converters: the built programs run on real files.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

// The reason for a path through a directory that does not exist: worded
// as a missing file is, on every system.
const std::string kNoDirectory = "No such file or directory";

// Operators with detune 3 (no detune) and every other field 0, except the
// ones set below; algorithm 4, feedback 2.
std::string Instrument(bool vgi) {
  // Two leading bytes, an extra one for VGI, then four blocks of 10: 42 bytes for TFI and 43 for
  // VGI. The tests of wrong lengths rely on that one byte of difference.
  std::string bytes = {4, 2};
  if (vgi) bytes.push_back(0x21);  // AMS 2, FMS 1
  for (int op = 0; op < 4; ++op) {
    // The bytes not set below stay 0, which is why QfmOf can expect 16 zero bytes after the attack
    // rates.
    std::string block(10, '\0');
    block[0] = static_cast<char>(op + 1);  // multiple
    block[1] = 3;                          // detune: none
    // Gives 0, 10, 20 and 30, the 00 0A 14 1E that QfmOf expects. A different value for each
    // operator makes a swapped operator order show up.
    block[2] = static_cast<char>(op * 10); // total level
    block[4] = 31;                         // attack rate
    bytes += block;
  }
  return bytes;
}

// The 30 bytes expected from either form of Instrument: 13 register bytes, 16 zeros and the last
// byte, b4, the one place where the two results differ. The length 13 is given explicitly because
// the literal holds a zero byte, at which a plain C string would end. Changing a field in
// Instrument means changing the bytes here too.
std::string QfmOf(char b4) {
  return std::string("\x14"               // $B0: feedback 2 * 8 + algorithm 4
                     "\x01\x02\x03\x04"   // $30
                     "\x00\x0A\x14\x1E"   // $40
                     "\x1F\x1F\x1F\x1F",  // $50
                     13) +
         std::string(16, '\0') + b4;
}

// Success includes silence on both streams, so a stray warning fails the test as well. The checks
// are EXPECT, so the calling test goes on and still compares the output files.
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
  // The VGI byte 0x21 is carried into the low bits beside 0xC0: 0xC0 | 0x21 = 0xE1. A TFI has no
  // such byte, so its result below stays at 0xC0.
  EXPECT_EQ(dir.Read("lead.qfm"), QfmOf('\xE1'));
  EXPECT_EQ(dir.Read("bass.qfm"), QfmOf('\xC0'));
}

// The old files hold 100 bytes, more than the 30 and 8 that replace them, so output written over
// the start without dropping the rest would leave a tail of x and fail the comparison.
TEST(Converters, OutputReplacesAnExistingFile) {
  TempDir dir;
  dir.Write("bass.tfi", Instrument(false));
  dir.Write("out/bass.qfm", std::string(100, 'x'));
  dir.Write("kick.raw", "\x10\x20");
  dir.Write("out/kick.qsm", std::string(100, 'x'));
  ExpectQuietSuccess(RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "out/bass.qfm"}));
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"kick.raw", "out/kick.qsm"}));
  EXPECT_EQ(dir.Read("out/bass.qfm"), QfmOf('\xC0'));
  // Two samples are an even count, so no padding byte follows: 6 header bytes plus 2 samples make
  // 8.
  EXPECT_EQ(dir.Read("out/kick.qsm"), std::string("\0\0\0\0\0\x02\x10\x20", 8));
  // The full listing also proves that no temporary file stays behind. Directories are listed with
  // a trailing slash, and names come in sorted order.
  EXPECT_EQ(dir.Entries(),
            (Files{"bass.tfi", "kick.raw", "out/", "out/bass.qfm", "out/kick.qsm"}));
}

// The header is a 2-byte rate and a 4-byte sample count, both with the high byte first: 8000 is 1F
// 40, and a rate left out is stored as 0. Three samples are an odd count, so one 0x80 is appended,
// while the stored count remains 3.
TEST(Converters, SamplesWithAndWithoutRate) {
  TempDir dir;
  dir.Write("hat.pcm", "\x7F\x80\x81");
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"hat.pcm", "a.qsm", "8000"}));
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"hat.pcm", "b.qsm"}));
  EXPECT_EQ(dir.Read("a.qsm"), std::string("\x1F\x40\0\0\0\x03\x7F\x80\x81\x80", 10));
  EXPECT_EQ(dir.Read("b.qsm"), std::string("\0\0\0\0\0\x03\x7F\x80\x81\x80", 10));
}

TEST(Converters, NamesThatAShellWouldActOnAreJustNames) {
#ifdef _WIN32
  GTEST_SKIP() << "these names hold characters Windows file names cannot";
#endif
  TempDir dir;
  // Quotes, spaces, $(x), &, ; and | would each split or change the command if a shell read it.
  // The names must reach the converter byte for byte, both to open the input and to name the
  // output.
  const std::string in = "my \"odd\" $(x) & name;.pcm";
  const std::string out = "it's | a \\ name.qsm";
  dir.Write(in, "\x01\x02");
  // 65535 is the highest rate accepted, and it fills both rate bytes with FF.
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {in, out, "65535"}));
  EXPECT_EQ(dir.Read(out), std::string("\xFF\xFF\0\0\0\x02\x01\x02", 8));
  EXPECT_EQ(dir.Entries(), (Files{out, in}));
}

// A wrong argument count exits with 2 and prints the usage on standard error, unlike bad input,
// which exits with 1. Both too few and too many arguments are covered.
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
    // The inputs named in the cases really exist, so the argument count is the sole reason to
    // fail, and the listing below shows that no a.qfm or a.qsm was made.
    dir.Write("a.vgi", Instrument(true));
    dir.Write("a.tfi", Instrument(false));
    dir.Write("a.pcm", "\x01");
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.usage;
    EXPECT_EQ(run.err, c.usage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), (Files{"a.pcm", "a.tfi", "a.vgi"}));
  }
}

// --help and --version are answered only as the whole command line: any
// other command line, as instlist makes them, is read as before.
TEST(Converters, HelpAndVersionOnlyAsTheSoleArgument) {
  const std::string version = std::string(" (Quavi asset tools) ") + QUAVI_VERSION + "\n";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string out, err;
    // Files expected in addition to a.pcm, which the loop writes for each case.
    Files entries;
  } cases[] = {
      {VGI2QFM_EXE, {"--version"}, 0, "vgi2qfm" + version, "", {}},
      {TFI2QFM_EXE, {"--version"}, 0, "tfi2qfm" + version, "", {}},
      {PCM2QSM_EXE, {"--version"}, 0, "pcm2qsm" + version, "", {}},
      {PCM2QSM_EXE, {"--verison"}, 2, "",
       "pcm2qsm: --verison: unknown option (pcm2qsm --help lists the options)\n", {}},
      {VGI2QFM_EXE, {"--help", "out.qfm"}, 1, "",
       "vgi2qfm: --help: cannot open: No such file or directory\n", {}},
      {PCM2QSM_EXE, {"a.pcm", "--version"}, 0, "", "", {"--version"}},
      {PCM2QSM_EXE, {"a.pcm", "a.qsm", "-5"}, 1, "",
       "pcm2qsm: a.pcm: rate \"-5\" is not a whole number from 1 to 65535\n", {}},
  };
  // Each case needs at least one argument, because args[0] labels the failures. The cases pin how
  // option-like words are read: alone, a misspelt one is an unknown option with status 2; beside
  // another argument, --help is an input name, --version an output name, and -5 in third place a
  // rate.
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("a.pcm", "\x01");
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
    Files entries = c.entries;
    entries.push_back("a.pcm");
    // Entries returns sorted names, and "--version" sorts before "a.pcm", so the expected list has
    // to be sorted after the push.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(dir.Entries(), entries) << c.args[0];
  }
  // The help is the usage, then a line per option, on standard output.
  for (const auto& [program, usage] :
       std::vector<std::pair<const char*, std::string>>{
           {VGI2QFM_EXE, "usage: vgi2qfm INPUT OUTPUT\n"},
           {TFI2QFM_EXE, "usage: tfi2qfm INPUT OUTPUT\n"},
           {PCM2QSM_EXE, "usage: pcm2qsm INPUT OUTPUT [RATE]\n"}}) {
    TempDir dir;
    const ProgramRun run = RunIn(dir.path(), program, {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // rfind with start position 0 can match only at the beginning, so this checks that the help
    // starts with the usage line.
    EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n  --help "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  --version "), std::string::npos) << run.out;
  }
}

TEST(Converters, BadInputIsOneLineAndLeavesNoOutput) {
  std::string badTfi = Instrument(false);
  // Two leading bytes, one whole block of 10 and offset 4 in the next give index 16, the byte
  // number in the expected message. Byte numbers there count from 0.
  badTfi[2 + 10 + 4] = 40;  // attack rate of operator 2
  std::string badVgi = Instrument(true);
  // Index 2 is the extra VGI byte. 0x80 sets bit 7, which belongs to neither AMS nor FMS, so the
  // value must be refused although both fields read as 0.
  badVgi[2] = static_cast<char>(0x80);
  struct Case {
    const char* program;
    std::string input;        // written as in.dat unless empty
    std::vector<std::string> args;
    std::string message;
  };
  // The length cases swap the two formats, so each file is wrong by exactly one byte. Rates 0 and
  // 65536 lie just outside the allowed range, and "8000&x" shows that a valid start is not enough.
  // An empty rate is an error, not the same as leaving the argument out.
  std::vector<Case> cases = {
      {TFI2QFM_EXE, badTfi, {"in.dat", "out.qfm"},
       "tfi2qfm: in.dat: byte 16 (attack rate of operator 2, the chip's "
       "operator 3) is 40, allowed 0-31\n"},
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
       "tfi2qfm: no/out.qfm: cannot create: " + kNoDirectory + "\n"},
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
      // Bytes that would break the line, or the terminal, are shown escaped.
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", "80\n00"},
       "pcm2qsm: in.dat: rate \"80\\n00\" is not a whole number from 1 to 65535\n"},
      {PCM2QSM_EXE, "\x01", {"in.dat", "out.qsm", "8000\r\n\x1B[2J"},
       "pcm2qsm: in.dat: rate \"8000\\r\\n\\x1B[2J\" is not a whole number "
       "from 1 to 65535\n"},
  };
#ifndef _WIN32  // names Windows cannot hold
  // Control characters in file names must be escaped too, for an input that cannot be opened and,
  // below, for an output that cannot be created.
  cases.push_back({VGI2QFM_EXE, "", {"no\nsuch\t.vgi", "out.qfm"},
                   "vgi2qfm: no\\nsuch\\t.vgi: cannot open: No such file or "
                   "directory\n"});
  cases.push_back({PCM2QSM_EXE, "\x01", {"in.dat", "new\r\n/out.qsm"},
                   "pcm2qsm: new\\r\\n/out.qsm: cannot create: No such file or "
                   "directory\n"});
#endif
  for (const Case& c : cases) {
    TempDir dir;
    // With no input text, in.dat is not written; those cases name a file that is missing.
    if (!c.input.empty()) dir.Write("in.dat", c.input);
    // Taken after the input is written, so the comparison at the end of the loop reveals any
    // output or partial file that a failed run left.
    const Files before = dir.Entries();
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), before) << c.message;
  }
}

// An output that is the input by another name (./x, a hard or symbolic
// link) is refused before anything is read or written: writing it would
// destroy the input.
TEST(Converters, OutputThatIsTheInputIsRefused) {
  // The cases share one directory, which works because a refused run must leave it exactly as it
  // was.
  TempDir dir;
  const std::string vgi = Instrument(true);
  const std::string tfi = Instrument(false);
  const std::string pcm = "\x10\x20\x30";
  dir.Write("p.vgi", vgi);
  dir.Write("b.tfi", tfi);
  dir.Write("h.pcm", pcm);
  std::error_code linkError;
  // The error_code forms do not throw, so on a file system without hard or symbolic links only the
  // matching case is dropped and the others still run.
  fs::create_hard_link(dir.path() / "h.pcm", dir.path() / "hard.pcm", linkError);
  fs::create_directory(dir.path() / "sub");
  std::error_code symlinkError;
  // A relative target is resolved from the directory that holds the link, so ../p.vgi inside sub
  // leads to the p.vgi at the top.
  fs::create_symlink("../p.vgi", dir.path() / "sub" / "p.vgi", symlinkError);
  // Messages put the output first and the input second, each spelled as it was on the command
  // line, so a case with "./" expects it back unchanged.
  const std::string destroy = ", which writing it would destroy: name another output file\n";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string error;
  };
  std::vector<Case> cases = {
      {VGI2QFM_EXE, {"p.vgi", "p.vgi"}, "vgi2qfm: p.vgi: is the same file as p.vgi" + destroy},
      {VGI2QFM_EXE, {"p.vgi", "./p.vgi"}, "vgi2qfm: ./p.vgi: is the same file as p.vgi" + destroy},
      {TFI2QFM_EXE, {"b.tfi", "sub/../b.tfi"},
       "tfi2qfm: sub/../b.tfi: is the same file as b.tfi" + destroy},
      {PCM2QSM_EXE, {"h.pcm", "./h.pcm", "8000"},
       "pcm2qsm: ./h.pcm: is the same file as h.pcm" + destroy},
      {PCM2QSM_EXE, {"./h.pcm", "h.pcm"}, "pcm2qsm: h.pcm: is the same file as ./h.pcm" + destroy},
  };
  if (!linkError) {
    cases.push_back({PCM2QSM_EXE, {"h.pcm", "hard.pcm"},
                     "pcm2qsm: hard.pcm: is the same file as h.pcm" + destroy});
  }
  if (!symlinkError) {
    cases.push_back({VGI2QFM_EXE, {"p.vgi", "sub/p.vgi"},
                     "vgi2qfm: sub/p.vgi: is the same file as p.vgi" + destroy});
  }
  // Must come after the links and sub are created, or they would count as changes.
  const Files before = dir.Entries();
  for (const Case& c : cases) {
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.error;
    EXPECT_EQ(run.err, c.error);
    // The listing holds names only, so an input that was emptied or overwritten would be noticed
    // just by these content checks.
    EXPECT_EQ(dir.Read("p.vgi"), vgi) << c.error;
    EXPECT_EQ(dir.Read("b.tfi"), tfi) << c.error;
    EXPECT_EQ(dir.Read("h.pcm"), pcm) << c.error;
    EXPECT_EQ(dir.Entries(), before) << c.error;
  }
}

// A message quotes a long value by its start and end only.
TEST(Converters, LongValuesAreShortenedInMessages) {
  TempDir dir;
  dir.Write("in.dat", "\x01");
  // Within the 32767 characters of a Windows command line.
  const std::string rate = "9" + std::string(10000, '0') + "1";
  const ProgramRun run = RunIn(dir.path(), PCM2QSM_EXE, {"in.dat", "out.qsm", rate});
  EXPECT_EQ(run.exitStatus, 1);
  // The text is 6 + 10002 + 39 = 10047 characters long. The first and last 1024 are kept, so the
  // message must report 10047 - 2048 = 7999 bytes left out. The "pcm2qsm: in.dat: " prefix is not
  // part of that count.
  const std::string why = "rate \"" + rate + "\" is not a whole number from 1 to 65535";
  EXPECT_EQ(run.err, "pcm2qsm: in.dat: " + why.substr(0, 1024) + "[... " +
                         std::to_string(why.size() - 2048) + " bytes left out ...]" +
                         why.substr(why.size() - 1024) + "\n");
}

TEST(Converters, FilesBesideTheOutputAreNeverTouched) {
  TempDir dir;
  const std::string samples = "\x01\x02\x03";
  // Three samples, an odd count, so the expected file ends with the 0x80 padding byte.
  const std::string qsm = std::string("\0\0\0\0\0\x03", 6) + samples + "\x80";
  // The input has the name a fixed temporary name of the output would have.
  dir.Write("x.part", samples);
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"x.part", "x"}));
  EXPECT_EQ(dir.Read("x"), qsm);
  EXPECT_EQ(dir.Read("x.part"), samples);
  EXPECT_EQ(dir.Entries(), (Files{"x", "x.part"}));
#ifndef _WIN32
  // A link there is neither followed nor removed.
  dir.Write("victim", "keep");
  // If the converter opened o.part for writing, the text in victim would change; if it created or
  // renamed over that name, the link would be gone. The checks below cover both.
  fs::create_symlink("victim", dir.path() / "o.part");
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"x.part", "o"}));
  EXPECT_EQ(dir.Read("o"), qsm);
  EXPECT_EQ(dir.Read("victim"), "keep");
  EXPECT_EQ(fs::read_symlink(dir.path() / "o.part"), "victim");
  EXPECT_EQ(dir.Entries(), (Files{"o", "o.part", "victim", "x", "x.part"}));
#endif
}

#ifdef _WIN32
// Only a disk file is an output on Windows: the null device's name is
// refused with one line, before the input is read.
TEST(Converters, DeviceOutputIsRefused) {
  TempDir dir;
  dir.Write("bass.tfi", Instrument(false));
  const ProgramRun run = RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "NUL"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "tfi2qfm: NUL: names the device NUL, not a file: Windows keeps that "
            "name for the device in every folder and with any extension, so "
            "choose another name\n");
  EXPECT_EQ(dir.Entries(), Files{"bass.tfi"});
}
#else
// Makes `name` in `dir` a character device: the null device (minor 3) or the
// full one (7). As root it is a device node of its own, made with mknod, so
// a fault under test cannot replace the system's; other users get a link to
// the system's, which they cannot replace. False when neither is possible.
bool MakeDevice(const TempDir& dir, const std::string& name, unsigned minor) {
  const fs::path path = dir.path() / name;
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return true;
  if (geteuid() == 0) return false;
  // This form of create_symlink throws on failure, so false is returned only to root, when mknod
  // is refused.
  fs::create_symlink(minor == 3 ? "/dev/null" : "/dev/full", path);
  return true;
}

// Replacing the target by a new file, as could be done for a regular file, would turn the device
// or pipe into an ordinary file. The test therefore checks both the bytes that arrive and the type
// of the entry afterwards.
TEST(Converters, OutputThatIsNotARegularFileIsWrittenDirectly) {
  TempDir dir;
  dir.Write("bass.tfi", Instrument(false));
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0666), 0);
  if (!MakeDevice(dir, "null", 3)) GTEST_SKIP() << "no device node can be made";
  const Files before = dir.Entries();

  ExpectQuietSuccess(RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "null"}));
  // is_character_file follows links, so this holds for a device node and for a link to the
  // system's device alike.
  EXPECT_TRUE(fs::is_character_file(dir.path() / "null"));

  // A reader that does not wait for the writer, so the test cannot hang.
  const int reader = open((dir.path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The reader is already open, so the converter's open of the pipe does not block. The 30 bytes
  // fit in the pipe's buffer, so it can finish before anything is read.
  ExpectQuietSuccess(RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "pipe"}));
  char got[64];
  const ssize_t n = read(reader, got, sizeof got);
  close(reader);
  // read returns -1 on error, which must not become a huge length; the string is then empty and
  // the comparison fails.
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), QfmOf('\xC0'));
  // symlink_status does not follow links, so a link put in place of the pipe would fail here.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir.path() / "pipe")));
  EXPECT_EQ(dir.Entries(), before);
}

// Had the link itself been replaced, real/kick.qsm would still say "older" and read_symlink would
// throw, since it needs a link.
TEST(Converters, LinkedOutputIsWrittenThroughAndStaysALink) {
  TempDir dir;
  dir.Write("kick.raw", "\x10\x20");
  dir.Write("real/kick.qsm", "older");
  fs::create_symlink("real/kick.qsm", dir.path() / "kick.qsm");
  ExpectQuietSuccess(RunIn(dir.path(), PCM2QSM_EXE, {"kick.raw", "kick.qsm"}));
  EXPECT_EQ(dir.Read("real/kick.qsm"), std::string("\0\0\0\0\0\x02\x10\x20", 8));
  EXPECT_EQ(fs::read_symlink(dir.path() / "kick.qsm"), "real/kick.qsm");
  EXPECT_EQ(dir.Entries(), (Files{"kick.qsm", "kick.raw", "real/", "real/kick.qsm"}));
}

TEST(Converters, SamplesFromAPipeAreConverted) {
  TempDir dir;
  dir.Write("kick.raw", "\x10\x20\x30");
  // With sh -c, the first argument after the script becomes $0, so the converter's path needs no
  // quoting inside the script. The pipeline's status is that of its last command, the converter.
  ExpectQuietSuccess(RunIn(dir.path(), "/bin/sh",
                           {"-c", "cat kick.raw | \"$0\" /dev/stdin kick.qsm 8000",
                            PCM2QSM_EXE}));
  EXPECT_EQ(dir.Read("kick.qsm"), std::string("\x1F\x40\0\0\0\x03\x10\x20\x30\x80", 10));

  // A FIFO output takes the header first, before the pipe has ended.
  ASSERT_EQ(mkfifo((dir.path() / "out").c_str(), 0666), 0);
  // As in the device test, a reader opened without blocking lets the converter open the FIFO at
  // once, and the 10 bytes wait in the pipe until read.
  const int reader = open((dir.path() / "out").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ExpectQuietSuccess(RunIn(dir.path(), "/bin/sh",
                           {"-c", "cat kick.raw | \"$0\" /dev/stdin out", PCM2QSM_EXE}));
  char got[64];
  const ssize_t n = read(reader, got, sizeof got);
  close(reader);
  // The count 3 stands in the header although the input is a pipe, whose length cannot be asked
  // for in advance, and the output is a FIFO, in which nothing can be rewritten later.
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0),
            std::string("\0\0\0\0\0\x03\x10\x20\x30\x80", 10));
}

// A pipe input much larger than the address space pcm2qsm may take is
// converted: the samples are never held whole.
TEST(Converters, PipeInputLargerThanTheMemoryLimitIsConverted) {
#ifdef QUAVI_SANITIZED
  GTEST_SKIP() << "the sanitizers' reserved address space exceeds any limit";
#endif
  // 96 MiB plus one is 0x06000001, so the count uses both its highest and lowest bytes, and being
  // odd it also calls for the padding byte.
  constexpr std::uint64_t kSamples = 96 * 1024 * 1024 + 1;
  TempDir dir;
  // ulimit -v counts in KiB, so 65536 is 64 MiB, less than the input. The parentheses confine the
  // limit to the converter's side of the pipe, leaving head unaffected.
  const ProgramRun run = RunIn(
      dir.path(), "/bin/sh",
      {"-c", "head -c " + std::to_string(kSamples) +
                 " /dev/zero | (ulimit -v 65536 && exec \"$0\" /dev/stdin big.qsm)",
       PCM2QSM_EXE});
  ExpectQuietSuccess(run);
  // Header of 6 bytes, the samples and one byte of padding.
  EXPECT_EQ(fs::file_size(dir.path() / "big.qsm"), 6 + kSamples + 1);
  std::string header(6, '\0');
  std::ifstream(dir.path() / "big.qsm", std::ios::binary).read(header.data(), 6);
  EXPECT_EQ(header, std::string("\0\0\x06\0\0\x01", 6));
}

// Runs `program` `args` in `dir` with the file size limit set to `blocks`.
ProgramRun RunWithSizeLimit(const TempDir& dir, int blocks, const char* program,
                            std::vector<std::string> args) {
  // The script becomes the -c text, program its $0 and the original arguments its "$@". Through
  // exec the converter takes the shell's place, so RunIn sees the converter's own end, including a
  // signal, and not a status made up by the shell.
  args.insert(args.begin(), {"-c", "ulimit -f " + std::to_string(blocks) +
                                       " && exec \"$0\" \"$@\"",
                             program});
  return RunIn(dir.path(), "/bin/sh", args);
}

TEST(Converters, FullDiskOrFileSizeLimitIsAReportedFailure) {
  TempDir dir;
  // 1 MiB is well above the limit of 100 blocks, whether the shell counts blocks of 512 or 1024
  // bytes.
  dir.Write("big.raw", std::string(1 << 20, '\x55'));
  dir.Write("bass.tfi", Instrument(false));
  dir.Write("out/big.qsm", "older");
  if (!MakeDevice(dir, "full", 7)) GTEST_SKIP() << "no device node can be made";
  const Files before = dir.Entries();
  // The runs happen while this array is being initialised, so the files must be written and the
  // listing taken before it.
  const struct {
    ProgramRun run;
    std::string err;
  } kCases[] = {
      {RunWithSizeLimit(dir, 100, PCM2QSM_EXE, {"big.raw", "out/big.qsm"}),
       "pcm2qsm: out/big.qsm: cannot write: File too large\n"},
      {RunIn(dir.path(), PCM2QSM_EXE, {"big.raw", "full", "8000"}),
       "pcm2qsm: full: cannot write: No space left on device\n"},
      {RunIn(dir.path(), TFI2QFM_EXE, {"bass.tfi", "full"}),
       "tfi2qfm: full: cannot write: No space left on device\n"},
  };
  for (const auto& c : kCases) {
    // Going past the file size limit raises SIGXFSZ, which ends a process by default. A status of
    // 1 with a message therefore requires the converter to survive that signal and see the failed
    // write.
    EXPECT_EQ(c.run.exitStatus, 1) << c.err;  // -1: ended by a signal
    EXPECT_EQ(c.run.err, c.err);
  }
  // A failed write must leave the earlier output whole, and the listing below must show no partial
  // file next to it.
  EXPECT_EQ(dir.Read("out/big.qsm"), "older");
  EXPECT_EQ(dir.Entries(), before);
}
#endif

}  // namespace
