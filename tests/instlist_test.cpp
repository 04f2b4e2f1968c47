// Black-box tests of the built instlist program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

#ifdef _WIN32
const char kExeSuffix[] = ".exe";
#else
const char kExeSuffix[] = "";
#endif

const char kBanner[] = "Simple quavi instrument list parser v1.1\r\n";
const char kConverters[][8] = {"sox", "vgi2qfm", "tfi2qfm", "pcm2qsm"};

// What a started program sees of a path: on POSIX backslashes become '/'.
std::string Native(std::string path) {
#ifndef _WIN32
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

std::string CrLf(const Strings& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One start of a stand-in converter, as it logged it.
struct Call {
  std::string program;
  Strings args;
  bool tmpRawPresent = false;
  bool operator==(const Call& other) const {
    return program == other.program && args == other.args;
  }
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << call.program;
  for (const std::string& arg : call.args) out << " [" << arg << "]";
  return out;
}

class InstlistTest : public testing::Test {
 protected:
  // Puts the stand-in converter under tool/ with every converter's name but
  // those in `except`.
  void InstallTools(const Strings& except = {}) {
    fs::create_directories(dir.path() / "tool");
    for (const char* name : kConverters) {
      if (std::find(except.begin(), except.end(), name) != except.end()) continue;
      fs::copy_file(FAKE_CONVERTER_EXE,
                    dir.path() / "tool" / (std::string(name) + kExeSuffix),
                    fs::copy_options::overwrite_existing);
    }
  }

  ProgramRun Run(const Strings& args) {
    return testing_support::RunIn(dir.path(), INSTLIST_EXE, args);
  }

  // Runs instlist on `list` (written to snd/list.txt) with output directory
  // out and base directory snd.
  ProgramRun RunList(const std::string& list) {
    dir.Write("snd/list.txt", list);
    return Run({"snd\\list.txt", "out", "snd"});
  }

  std::string PointerList() const { return dir.Read("snd/out/quavilist.68k"); }

  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    if (!dir.Exists("calls.log")) return calls;
    const std::string log = dir.Read("calls.log");
    size_t pos = 0;
    while (pos < log.size()) {
      size_t end = log.find('\n', pos);
      const std::string line = log.substr(pos, end - pos);
      pos = end + 1;
      if (line.rfind("CALL ", 0) == 0) {
        calls.push_back(Call{line.substr(5), {}});
      } else if (line.rfind("ARG ", 0) == 0) {
        calls.back().args.push_back(line.substr(4));
      } else if (line == "TMPRAW present") {
        calls.back().tmpRawPresent = true;
      }
    }
    return calls;
  }

  TempDir dir;
};

size_t CountLines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(InstlistTest, UsageWithoutArgumentsOrWithOneEmptyArgument) {
  for (const Strings& args : {Strings{}, Strings{""}}) {
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, std::string(kBanner) +
                           "USAGE: <infile> <outdir>\r\n\r\n"
                           "all files have to be in the instrument list "
                           "file's dir.\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(dir.Entries().empty());
  }
}

TEST_F(InstlistTest, MissingListGivesTheBarePointerListAndFails) {
  fs::create_directory(dir.path() / "snd");
  const ProgramRun run = Run({"missing.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\n");
  EXPECT_EQ(CountLines(run.err), 1u);
  EXPECT_EQ(run.err.rfind("instlist: cannot open list missing.txt: ", 0), 0u)
      << run.err;
  EXPECT_EQ(PointerList(), CrLf({"; Quavi Pointer List for missing.txt :) ",
                                 "    Quavi_ListEnd", "", ""}));
}

TEST_F(InstlistTest, UncreatableOutputDirectoryIsReportedAndTheRunGoesOn) {
  // The base directory does not exist, so neither can the output directory.
  dir.Write("list.txt", "nul\n");
  const ProgramRun run = Run({"list.txt", "out", "nowhere"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, std::string(kBanner) + "nowhere\r\nNULL INSTRUMENT...\r\n");
  EXPECT_EQ(CountLines(run.err), 2u) << run.err;  // directory, pointer list
  EXPECT_NE(run.err.find("instlist: cannot create output directory nowhere\\out: "),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("instlist: cannot create nowhere\\out\\quavilist.68k: "),
            std::string::npos) << run.err;
}

TEST_F(InstlistTest, LineEndsDoNotChangeTheResult) {
  const Strings variants = {"nul\nmid a.mid\nnul\n", "nul\r\nmid a.mid\r\nnul\r\n",
                            "nul\nmid a.mid\nnul", "nul\r\nmid a.mid\r\nnul\r"};
  for (const std::string& list : variants) {
    const ProgramRun run = RunList(list);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, std::string(kBanner) +
                           "snd\r\nNULL INSTRUMENT...\r\nNULL INSTRUMENT...\r\n");
    EXPECT_EQ(PointerList(),
              CrLf({"; Quavi Pointer List for snd\\list.txt :) ",
                    "    Quavi_ListEntry 0 ; 0 Empty/unused",
                    "    Quavi_ListEntry 0 ; 2 Empty/unused", "    Quavi_ListEnd",
                    "", ""}));
  }
}

TEST_F(InstlistTest, EmptyLineTakesAnIndex) {
  dir.Write("snd/p.qps", "P");
  const ProgramRun run = RunList("qps p.qps\n\nqps p.qps\n");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string pointerList = PointerList();
  EXPECT_NE(pointerList.find("    Quavi_ListEntry p ; 0\r\n    Quavi_ListEntry p ; 2\r\n"),
            std::string::npos) << pointerList;
}

TEST_F(InstlistTest, ListsLongerThan256LinesAreHandledWhole) {
  dir.Write("snd/p.qps", "P");
  std::string list;
  for (int i = 0; i < 300; ++i) list += i % 2 == 0 ? "nul\n" : "qps p.qps\n";
  const ProgramRun run = RunList(list);
  EXPECT_EQ(run.exitStatus, 0);
  const std::string pointerList = PointerList();
  EXPECT_NE(pointerList.find("    Quavi_ListEntry 0 ; FE Empty/unused\r\n"
                             "    Quavi_ListEntry p ; FF\r\n"
                             "    Quavi_ListEntry 0 ; 100 Empty/unused\r\n"),
            std::string::npos);
  EXPECT_NE(pointerList.find("    Quavi_ListEntry p ; 12B\r\n    Quavi_ListEnd\r\n"),
            std::string::npos);
  // One include block per copied line, all 150 of them.
  size_t blocks = 0;
  for (size_t at = pointerList.find("   incbin \"snd\\out\\p.qps\"\r\n");
       at != std::string::npos;
       at = pointerList.find("   incbin", at + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 150u);
}

TEST_F(InstlistTest, BaseDirectoryEndingInABackslashIsNotCollapsed) {
  dir.Write("snd/p.qps", "P");
  dir.Write("list.txt", "qps p.qps");
  const ProgramRun run = Run({"list.txt", "out", "snd\\"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\\\r\nQPS File snd\\\\p.qps\r\n");
  EXPECT_EQ(dir.Read("snd/out/p.qps"), "P");
  EXPECT_NE(dir.Read("snd/out/quavilist.68k")
                .find("p:\r\n   incbin \"snd\\\\out\\p.qps\"\r\n   even\r\n"),
            std::string::npos);
}

TEST_F(InstlistTest, WorkedExampleOfEveryKind) {
  InstallTools();
  dir.Write("snd/Snare.qsm", "QSM");
  dir.Write("snd/Fade.qps", "QPS");
  dir.Write("snd/Organ.qfm", "QFM");
  const ProgramRun run = RunList(
      "vgi Piano.vgi\nnul\nwav Kick.wav 8000 v1\nqsm Snare.qsm\npcm Hat.pcm 8000\n"
      "tfi Bass.tfi\nqps Fade.qps\nqfm Organ.qfm\nmid Song.mid\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            std::string(kBanner) +
                CrLf({"snd",
                      "tool\\vgi2qfm \"snd\\Piano.vgi\" \"snd\\out\\Piano.qfm\"",
                      "NULL INSTRUMENT...",
                      "tool\\sox \"snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
                      "channels 1 rate -v 8000",
                      "tool\\pcm2qsm tmp.raw \"snd\\out\\Kick.qsm\"",
                      "QSM File snd\\Snare.qsm",
                      "tool\\pcm2qsm \"snd\\Hat.pcm\" \"snd\\out\\Hat.qsm\" 8000",
                      "tool\\tfi2qfm \"snd\\Bass.tfi\" \"snd\\out\\Bass.qfm\"",
                      "QPS File snd\\Fade.qps",
                      "QFM File \"snd\\out\\Organ.qfm\""}));
  const std::vector<Call> expected = {
      {"vgi2qfm", {Native("snd\\Piano.vgi"), Native("snd\\out\\Piano.qfm")}},
      {"sox",
       {Native("snd\\Kick.wav"), "-G", "-e", "unsigned", "-b", "8", "tmp.raw",
        "channels", "1", "rate", "-v", "8000"}},
      {"pcm2qsm", {"tmp.raw", Native("snd\\out\\Kick.qsm")}},
      {"pcm2qsm", {Native("snd\\Hat.pcm"), Native("snd\\out\\Hat.qsm"), "8000"}},
      {"tfi2qfm", {Native("snd\\Bass.tfi"), Native("snd\\out\\Bass.qfm")}},
  };
  EXPECT_EQ(Calls(), expected);
  EXPECT_EQ(dir.Read("snd/out/Snare.qsm"), "QSM");
  EXPECT_EQ(dir.Read("snd/out/Fade.qps"), "QPS");
  EXPECT_EQ(dir.Read("snd/out/Organ.qfm"), "QFM");
  EXPECT_EQ(PointerList(),
            CrLf({"; Quavi Pointer List for snd\\list.txt :) ",
                  "    Quavi_ListEntry piano ; 0",
                  "    Quavi_ListEntry 0 ; 1 Empty/unused",
                  "    Quavi_ListEntry kick ; 2", "    Quavi_ListEntry snare ; 3",
                  "    Quavi_ListEntry hat ; 4", "    Quavi_ListEntry bass ; 5",
                  "    Quavi_ListEntry fade ; 6", "    Quavi_ListEntry organ ; 7",
                  "    Quavi_ListEnd", "", "",
                  "piano:", "   incbin \"snd\\out\\Piano.qfm\"", "   even",
                  "kick:", "   incbin \"snd\\out\\Kick.qsm\"", "   even",
                  "snare:", "   incbin \"snd\\out\\Snare.qsm\"", "   even",
                  "hat:", "   incbin \"snd\\out\\Hat.qsm\"", "   even",
                  "bass:", "   incbin \"snd\\out\\Bass.qfm\"", "   even",
                  "fade:", "   incbin \"snd\\out\\Fade.qps\"", "   even",
                  "organ:", "   incbin \"snd\\out\\Organ.qfm\"", "   even"}));
}

TEST_F(InstlistTest, HostileNamesAndRatesReachTheConverterAsOneArgument) {
  struct Case {
    std::string name, rate;  // as written in the list line
    std::string stem;
  } cases[] = {
      {"a&b.pcm", "8000", "a&b"},
      {"x|y.pcm", "8000", "x|y"},
      {"$(touch${IFS}z).pcm", "8000", "$(touch${IFS}z)"},
      {"it's.pcm", "8000", "it's"},
      {"q\"uote.pcm", "80\"00", "q\"uote"},
      {"dir\\", "8000", ""},
      {"semi;touch${IFS}z;.pcm", "8000&touch", "semi;touch${IFS}z;"},
      {"^%PATH%.pcm", "8000|touch", "^%PATH%"},
      {"`touch${IFS}z`.pcm", "$(touch${IFS}z)", "`touch${IFS}z`"},
  };
  InstallTools();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.rate);
    fs::remove(dir.path() / "calls.log");
    RunList("pcm " + c.name + " " + c.rate + "\n");
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args,
              (Strings{Native("snd\\" + c.name),
                       Native("snd\\out\\" + c.stem + ".qsm"), c.rate}));
    EXPECT_FALSE(dir.Exists("z"));
  }
}

TEST_F(InstlistTest, RateTail) {
  InstallTools();
  const ProgramRun run = RunList(
      "wav k.wav 8000 v1\nwav k.wav 8000 V1\nwav k.wav 8000\nwav k.wav\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string out = Native("snd\\out\\k.qsm");
  std::vector<Strings> pcmArgs;
  for (const Call& call : Calls()) {
    if (call.program == "pcm2qsm") pcmArgs.push_back(call.args);
  }
  EXPECT_EQ(pcmArgs, (std::vector<Strings>{{"tmp.raw", out},
                                           {"tmp.raw", out, "8000"},
                                           {"tmp.raw", out, "8000"},
                                           {"tmp.raw", out}}));
  // Without a rate the printed lines keep their trailing spaces.
  EXPECT_NE(run.out.find("tmp.raw channels 1 rate -v \r\n"
                         "tool\\pcm2qsm tmp.raw \"snd\\out\\k.qsm\" \r\n"),
            std::string::npos) << run.out;
}

TEST_F(InstlistTest, ScratchFileIsDeletedBeforeEverySoxRun) {
  InstallTools();
  dir.Write("tmp.raw", "stale samples");
  const ProgramRun run = RunList("wav a.wav 8000\nwav b.wav 8000\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  int soxRuns = 0;
  for (const Call& call : Calls()) {
    if (call.program != "sox") continue;
    ++soxRuns;
    EXPECT_FALSE(call.tmpRawPresent);
  }
  EXPECT_EQ(soxRuns, 2);
  EXPECT_EQ(dir.Read("tmp.raw"), "made by sox\n");  // the last one stays
}

TEST_F(InstlistTest, FailuresAreReportedWhileTheRunCompletes) {
  InstallTools({"tfi2qfm"});
  dir.Write("fail-vgi2qfm", "");
  dir.Write("nooutput-pcm2qsm", "");
  const ProgramRun run = RunList(
      "vgi a.vgi\ntfi b.tfi\npcm c.pcm 8000\nqsm missing.qsm\nnul\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(CountLines(run.err), 4u) << run.err;
  for (const char* expected :
       {"instlist: list line 1 (vgi): tool\\vgi2qfm failed: exit status 3\n",
        "instlist: list line 2 (tfi): cannot start tool\\tfi2qfm: ",
        "instlist: list line 3 (pcm): tool\\pcm2qsm left no output: snd\\out\\c.qsm is missing\n",
        "instlist: list line 4 (qsm): cannot copy snd\\missing.qsm to snd\\out\\missing.qsm: "}) {
    EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
  }
  // The flow is unchanged: every line printed, entered and included.
  EXPECT_EQ(CountLines(run.out), 2u + 5u);
  const std::string pointerList = PointerList();
  EXPECT_NE(pointerList.find("    Quavi_ListEntry a ; 0\r\n    Quavi_ListEntry b ; 1\r\n"
                             "    Quavi_ListEntry c ; 2\r\n"
                             "    Quavi_ListEntry missing ; 3\r\n"
                             "    Quavi_ListEntry 0 ; 4 Empty/unused\r\n"),
            std::string::npos) << pointerList;
  EXPECT_NE(pointerList.find("missing:\r\n   incbin \"snd\\out\\missing.qsm\"\r\n   even\r\n"),
            std::string::npos);
}

TEST_F(InstlistTest, ConsoleLinesReportsAndConverterOutputKeepTheirOrder) {
  // Standard output is buffered; on one shared file, as on a terminal, every
  // line must still stand where it was written: the copy failure after the
  // nul line's console line, the converter's own complaint (it cannot write
  // into the missing snd/out/sub) after its command line.
  InstallTools();
  dir.Write("snd/list.txt", "nul\nqsm missing.qsm\nvgi sub\\a.vgi\nnul\n");
  const ProgramRun run = testing_support::RunInOneStream(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string upToTheCopyFailure =
      std::string(kBanner) + "snd\r\nNULL INSTRUMENT...\r\n" +
      "instlist: list line 2 (qsm): cannot copy snd\\missing.qsm to "
      "snd\\out\\missing.qsm: ";
  ASSERT_EQ(run.out.rfind(upToTheCopyFailure, 0), 0u) << run.out;
  const size_t reportEnd = run.out.find('\n', upToTheCopyFailure.size());
  ASSERT_NE(reportEnd, std::string::npos) << run.out;
#ifdef _WIN32
  const char converterLineEnd[] = "\r\n";  // its standard error is in text mode
#else
  const char converterLineEnd[] = "\n";
#endif
  EXPECT_EQ(run.out.substr(reportEnd + 1),
            "QSM File snd\\missing.qsm\r\n"
            "tool\\vgi2qfm \"snd\\sub\\a.vgi\" \"snd\\out\\sub\\a.qfm\"\r\n" +
                std::string("vgi2qfm: cannot write output") + converterLineEnd +
                "instlist: list line 3 (vgi): tool\\vgi2qfm failed: exit status 4\n"
                "NULL INSTRUMENT...\r\n");
}

#ifndef _WIN32
TEST_F(InstlistTest, ConsoleThatRefusesEveryWriteDoesNotStopTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // 5000 console lines are more than one buffer of standard output holds, so
  // writes fail during the run and at its end.
  dir.Write("snd/p.qps", "P");
  std::string list;
  for (int i = 0; i < 5000; ++i) list += "nul\n";
  dir.Write("snd/list.txt", list + "qps p.qps\n");
  TempDir io;
  const int status = testing_support::StartAndWait(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, "/dev/null",
      "/dev/full", io.path() / "stderr");
  EXPECT_NE(status, -1);  // it ended by itself
  EXPECT_EQ(dir.Read("snd/out/p.qps"), "P");
  const std::string pointerList = PointerList();
  const std::string end = CrLf({"    Quavi_ListEntry p ; 1388", "    Quavi_ListEnd",
                                "", "", "p:", "   incbin \"snd\\out\\p.qps\"",
                                "   even"});
  ASSERT_GE(pointerList.size(), end.size());
  EXPECT_EQ(pointerList.substr(pointerList.size() - end.size()), end);
}
#endif

#ifndef _WIN32
TEST_F(InstlistTest, ConverterEndedBySignalIsReported) {
  InstallTools();
  dir.Write("crash-sox", "");
  const ProgramRun run = RunList("wav k.wav 8000\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("instlist: list line 1 (wav): tool\\sox did not finish: "
                          "ended by signal ", 0), 0u) << run.err;
  // pcm2qsm still ran, and found no tmp.raw: the fake makes its output anyway.
  EXPECT_EQ(Calls().size(), 2u);
}
#endif

TEST_F(InstlistTest, CopiedFileReplacesAnEarlierOne) {
  dir.Write("snd/p.qps", "new");
  dir.Write("snd/out/p.qps", "older and longer");
  dir.Write("snd/out/quavilist.68k", std::string(1000, '#'));
  const ProgramRun run = RunList("qps p.qps\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(dir.Read("snd/out/p.qps"), "new");
  EXPECT_EQ(PointerList().rfind("; Quavi Pointer List", 0), 0u);
  EXPECT_EQ(PointerList().find('#'), std::string::npos);
}

TEST_F(InstlistTest, CopyOntoItselfKeepsTheFile) {
  // An output directory of "." makes source and target one file.
  dir.Write("snd/p.qps", "keep me");
  dir.Write("snd/list.txt", "qps p.qps\n");
  const ProgramRun run = Run({"snd\\list.txt", ".", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(dir.Read("snd/p.qps"), "keep me");
}

}  // namespace
