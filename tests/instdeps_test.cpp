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

// Options may stand anywhere before "--"; after it every argument is a name.
// A wrong command line writes nothing.
TEST(InstdepsTest, CommandLine) {
  const std::string usage = "usage: instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE\n";
  const std::string version =
      std::string("instdeps (Quavi asset tools) ") + QUAVI_VERSION + "\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // `out`: the whole of it, or the help's first line
  } cases[] = {
      {{"list.txt", "out", "snd"}, 2, "", usage},
      {{"list.txt", "out", "snd", "d", "extra"}, 2, "", usage},
      {{"-x", "list.txt", "out", "snd", "d"}, 2, "",
       "instdeps: -x: unknown option (instdeps --help lists the options)\n"},
      {{"list.txt", "out", "snd", "d", "--depfile"}, 2, "",
       "instdeps: --depfile: unknown option (instdeps --help lists the options)\n"},
      {{"--", "--help"}, 2, "", usage},
      {{"--cmake=yes", "list.txt", "out", "snd", "d"}, 2, "",
       "instdeps: --cmake=yes: takes no value: write --cmake alone\n"},
      {{"--cmake", "list.txt", "out", "snd"}, 2, "", usage},
      {{"list.txt", "out", "snd", "d", "--version"}, 0, version, ""},
      {{"list.txt", "--help", "out"}, 0, usage, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ProgramRun run = RunIn(dir.path(), INSTDEPS_EXE, c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.err << c.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    EXPECT_TRUE(dir.Entries().empty());
  }
}

TEST(InstdepsTest, WritesTheDependencyFileOfTheRun) {
  TempDir dir;
  dir.Write("snd/list.txt", "tfi \"my bass.tfi\"\r\nnul\n");
  // "--" lets a name begin with '-'.
  const ProgramRun run =
      RunIn(dir.path(), INSTDEPS_EXE, {"--", "snd\\list.txt", "out", "snd", "-d"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
#ifdef _WIN32
  const std::string expected =
      "snd\\out\\quavilist.68k: \\\n snd\\list.txt \\\n snd\\my\\ bass.tfi \\\n"
      " tool\\tfi2qfm.exe\n";
#else
  const std::string expected =
      "snd/out/quavilist.68k: \\\n snd/list.txt \\\n snd/my\\ bass.tfi \\\n"
      " tool/tfi2qfm\n";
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
      {"snd\\missing.txt", "instdeps: snd\\missing.txt: cannot open: "},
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

// With --cmake a name holding '$' or '#' is refused, one line for each list
// line that names one, and the earlier file stays; without it the same list
// is written, and a name with a space is written either way.
TEST(InstdepsTest, ForCMakeRefusesDollarAndHash) {
  TempDir dir;
  dir.Write("snd/list.txt", "qsm \"a b.qsm\"\nqsm c$d.qsm\nqsm e#f.qsm\n");
  dir.Write("deps.d", "earlier");
  const std::vector<std::string> args = {"snd/list.txt", "out", "snd", "deps.d"};
  std::vector<std::string> cmake = args;
  cmake.insert(cmake.begin(), "--cmake");
  ProgramRun run = RunIn(dir.path(), INSTDEPS_EXE, cmake);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
#ifdef _WIN32
  const std::string dollar = "snd\\c$d.qsm", hash = "snd\\e#f.qsm";
#else
  const std::string dollar = "snd/c$d.qsm", hash = "snd/e#f.qsm";
#endif
  EXPECT_EQ(run.err,
            "instdeps: list line 2 (qsm): CMake cannot hand the name " + dollar +
                " on to Ninja in a dependency file (CMake writes '$' unescaped "
                "for Ninja, which ends a name there); rename the file\n"
                "instdeps: list line 3 (qsm): CMake cannot hand the name " + hash +
                " on to Ninja in a dependency file (CMake writes '#' unescaped "
                "for Ninja, which ends a name there); rename the file\n");
  EXPECT_EQ(dir.Read("deps.d"), "earlier");

  run = RunIn(dir.path(), INSTDEPS_EXE, args);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(dir.Read("deps.d").find("c$$d.qsm"), std::string::npos);

  dir.Write("snd/list.txt", "qsm \"a b.qsm\"\n");
  run = RunIn(dir.path(), INSTDEPS_EXE, cmake);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(dir.Read("deps.d").find("a\\ b.qsm"), std::string::npos);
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
