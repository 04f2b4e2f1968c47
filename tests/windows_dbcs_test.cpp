// Black-box tests of instlist under a double-byte code page (932). CTest
// runs them with a Japanese locale, which makes Wine take that code page as
// the ANSI code page of every program it starts.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BuildPath;
using testing_support::ProgramRun;
using testing_support::TempDir;

// KATAKANA LETTER SO in code page 932: a lead byte and a backslash.
const std::string kSo = "\x83\x5C";
const char kLead = '\x83';


TEST(WindowsDoubleByteCodePageTest, EveryValueReachesTheConverterAsOneArgument) {
  ASSERT_EQ(GetACP(), 932u) << "needs the locale ja_JP.UTF-8 (scripts/test-windows "
                               "makes it) and LC_ALL=ja_JP.UTF-8";
  TempDir dir;
  fs::create_directories(dir.path() / "tool");
  fs::copy_file(BuildPath(ECHO_CONVERTER_EXE), dir.path() / "tool" / "pcm2qsm.exe");
  // A name ending in a two-byte character whose second byte is a backslash,
  // then one ending in a lone lead byte, which no command line can carry.
  dir.Write("snd/list.txt", "pcm x" + kSo + " 8000\npcm y" + kLead + " 8000\n");

  const ProgramRun run = testing_support::RunIn(dir.path(), INSTLIST_EXE,
                                                {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out,
            "Simple quavi instrument list parser v1.1\r\nsnd\r\n"
            "tool\\pcm2qsm \"snd\\x" + kSo + "\" \"snd\\out\\x" + kSo + ".qsm\" 8000\r\n"
            "pcm2qsm: [snd\\x" + kSo + "] [snd\\out\\x" + kSo + ".qsm] [8000]\r\n"
            "tool\\pcm2qsm \"snd\\y" + kLead + "\" \"snd\\out\\y" + kLead + ".qsm\" 8000\r\n");
  // The first line's label holds the byte of a backslash, which an assembler
  // takes as one.
  // That byte also ends the name as a backslash, which make and Ninja take
  // as an escape: warned of, as a dependency file could not carry it.
  EXPECT_EQ(run.err,
            "instlist: list line 1 (pcm): warning: make and Ninja cannot read the "
            "name snd\\x" + kSo + " back from a dependency file (it ends in a "
            "backslash); rename the file\n"
            "instlist: list line 2 (pcm): nothing started: the source path ends "
            "inside a two-byte character\n"
            "instlist: list line 1: warning: the label \"x" + kSo + "\" is no symbol "
            "name, which the assembler refuses: a label is the file name without its "
            "last four characters, and must be letters, digits, '_', '.' or '$', not a "
            "digit first\n");
}

// A converter takes the name instlist hands on in the code page's bytes as
// its characters: the sample of a name whose second byte is that of a
// backslash is made under that very name.
TEST(WindowsDoubleByteCodePageTest, TheConverterMakesTheFileOfATwoByteName) {
  ASSERT_EQ(GetACP(), 932u) << "needs the locale ja_JP.UTF-8 (scripts/test-windows "
                               "makes it) and LC_ALL=ja_JP.UTF-8";
  TempDir dir;
  fs::create_directories(dir.path() / "tool");
  fs::copy_file(BuildPath(PCM2QSM_EXE), dir.path() / "tool" / "pcm2qsm.exe");
  // ソ日: a backslash as the second byte of the first character.
  dir.Write("snd/list.txt", "pcm " + kSo + "\x93\xFA.pcm 8000\n");
  const std::string samples = "\x80\x81\x7F\x80";
  testing_support::WriteFile(dir.path() / L"snd" / L"\u30BD\u65E5.pcm", samples);
  const ProgramRun run = testing_support::RunIn(dir.path(), INSTLIST_EXE,
                                                {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const fs::path made = dir.path() / L"snd" / L"out" / L"\u30BD\u65E5.qsm";
  ASSERT_TRUE(fs::exists(made)) << run.out << run.err;
  const std::string qsm = testing_support::ReadFile(made);
  ASSERT_GE(qsm.size(), samples.size());
  EXPECT_EQ(qsm.substr(qsm.size() - samples.size()), samples);
}

}  // namespace
