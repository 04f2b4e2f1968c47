// Black-box tests of instdeps: its command line, and that its dependency
// file is written whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

TEST(InstdepsTest, CommandLine) {
  TempDir dir;
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{}, 2},
      {{"list.txt", "out", "snd"}, 2},
      {{"list.txt", "out", "snd", "d", "extra"}, 2},
      {{"-x", "list.txt", "out", "snd", "d"}, 2},
      {{"--help"}, 0},
      {{"--version"}, 0},
  };
  for (const auto& [args, status] : cases) {
    const ProgramRun run = RunIn(dir.path(), INSTDEPS_EXE, args);
    EXPECT_EQ(run.exitStatus, status) << args.size();
    if (status == 2) {
      EXPECT_EQ(run.err, "usage: instdeps LIST OUTDIR BASEDIR DEPFILE\n");
    } else {
      EXPECT_EQ(run.err, "");
      EXPECT_NE(run.out.find("instdeps"), std::string::npos);
    }
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(InstdepsTest, WritesTheDependencyFileOfTheRun) {
  TempDir dir;
  dir.Write("snd/list.txt", "wav \"my kick.wav\" 8000\r\nnul\r\n");
  // "--" lets a name begin with '-'.
  const ProgramRun run =
      RunIn(dir.path(), INSTDEPS_EXE, {"--", "snd\\list.txt", "out", "snd", "-d"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
#ifdef _WIN32
  const std::string expected =
      "snd\\out\\quavilist.68k: \\\n snd\\list.txt \\\n snd\\my\\ kick.wav \\\n"
      " tool\\sox.exe \\\n tool\\pcm2qsm.exe\n";
#else
  const std::string expected =
      "snd/out/quavilist.68k: \\\n snd/list.txt \\\n snd/my\\ kick.wav \\\n"
      " tool/sox \\\n tool/pcm2qsm\n";
#endif
  EXPECT_EQ(dir.Read("-d").substr(0, expected.size()), expected);
}

TEST(InstdepsTest, AFailureLeavesAnEarlierFileAsItWas) {
  TempDir dir;
  dir.Write("deps.d", "earlier");
  // A name holding a NUL byte. (Not nul.txt: on Windows that is the null
  // device.)
  dir.Write("snd/zero.txt", std::string("qsm a\0b.qsm\n", 12));
  const std::pair<std::string, std::string> cases[] = {
      {"snd\\missing.txt", "instdeps: snd\\missing.txt: cannot read the list: "},
      {"snd\\zero.txt", "instdeps: snd\\zero.txt: "},
  };
  for (const auto& [list, error] : cases) {
    const ProgramRun run = RunIn(dir.path(), INSTDEPS_EXE, {list, "out", "snd", "deps.d"});
    EXPECT_EQ(run.exitStatus, 1) << list;
    EXPECT_EQ(run.err.substr(0, error.size()), error) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(dir.Read("deps.d"), "earlier");
  }
  EXPECT_FALSE(dir.Exists("snd/out"));
}

// A dependency file named like the list or a source file it names, by any
// name, is refused: writing it would destroy that file.
TEST(InstdepsTest, DependencyFileThatIsAnInputIsRefused) {
  TempDir dir;
  const std::string list = "qsm kick.qsm\n";
  dir.Write("song/instruments.txt", list);
  dir.Write("song/kick.qsm", "qsm");
  const std::string destroy = ", which writing it would destroy: name another output file\n";
  const std::string listName = "song/instruments.txt";
#ifdef _WIN32
  const std::string kickName = "song\\kick.qsm";
#else
  const std::string kickName = "song/kick.qsm";
#endif
  const std::pair<std::string, std::string> cases[] = {
      {"song/instruments.txt", "instdeps: song/instruments.txt: is the same file as " +
                                   listName + destroy},
      {"./song/../song/instruments.txt",
       "instdeps: ./song/../song/instruments.txt: is the same file as " + listName + destroy},
      {"song/kick.qsm", "instdeps: song/kick.qsm: is the same file as " + kickName + destroy},
  };
  for (const auto& [depfile, error] : cases) {
    const ProgramRun run =
        RunIn(dir.path(), INSTDEPS_EXE, {"song/instruments.txt", "out", "song", depfile});
    EXPECT_EQ(run.exitStatus, 1) << depfile;
    EXPECT_EQ(run.err, error);
    EXPECT_EQ(dir.Read("song/instruments.txt"), list);
    EXPECT_EQ(dir.Read("song/kick.qsm"), "qsm");
  }
}

}  // namespace
