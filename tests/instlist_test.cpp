// Black-box tests of the built instlist program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "driver_file_bytes.h"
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
  std::string soxOpts = "(unset)";  // SOX_OPTS in its environment
  int pid = 0;
  std::vector<int> ignoredSignals{}, blockedSignals{};  // POSIX only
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

  // Waits until the stand-in converters have logged `count` calls (the last
  // one now waits, when told to); returns when they had. Gives up after a
  // minute, which the checks of the calls then show.
  std::chrono::steady_clock::time_point AwaitConverterCalls(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string log = dir.Exists("calls.log") ? dir.Read("calls.log") : "";
      size_t ends = 0;
      for (size_t at = log.find("END\n"); at != std::string::npos;
           at = log.find("END\n", at + 1)) {
        ++ends;
      }
      if (ends >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::chrono::steady_clock::now();
  }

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
      } else if (line.rfind("PID ", 0) == 0) {
        calls.back().pid = std::stoi(line.substr(4));
      } else if (line.rfind("SOXOPTS ", 0) == 0) {
        calls.back().soxOpts = line.substr(8);
      } else if (line == "TMPRAW present") {
        calls.back().tmpRawPresent = true;
      } else if (line.rfind("IGNORED ", 0) == 0) {
        calls.back().ignoredSignals.push_back(std::stoi(line.substr(8)));
      } else if (line.rfind("BLOCKED ", 0) == 0) {
        calls.back().blockedSignals.push_back(std::stoi(line.substr(8)));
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
    EXPECT_EQ(run.err, "instlist: command line: missing " +
                           std::string(args.empty() ? "LIST, OUTDIR" : "OUTDIR") +
                           " and BASEDIR (instlist --help says what they mean)\n");
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A run that lacks an argument would build its paths from empty texts and
// put its output at the root: it says what is missing and does nothing.
TEST_F(InstlistTest, RunWithoutAllArgumentsSaysWhichAndDoesNothing) {
  dir.Write("list.txt", "nul\n");
  const struct {
    Strings args;
    const char* missing;
  } cases[] = {{{"list.txt"}, "OUTDIR and BASEDIR"}, {{"list.txt", "out"}, "BASEDIR"}};
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, kBanner);
    EXPECT_EQ(run.err, std::string("instlist: command line: missing ") + c.missing +
                           " (instlist --help says what they mean)\n");
    EXPECT_EQ(dir.Entries(), Strings{"list.txt"});
  }
}

// --help and --version are options only as the sole argument: beside other
// arguments they are names like any other.
TEST_F(InstlistTest, OptionNamesBesideOtherArgumentsAreNames) {
  dir.Write("--help", "nul\n");
  fs::create_directory(dir.path() / "snd");
  const ProgramRun run = Run({"--help", "--version", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\nNULL INSTRUMENT...\r\n");
  EXPECT_EQ(dir.Read("snd/--version/quavilist.68k"),
            CrLf({"; Quavi Pointer List for --help :) ",
                  "    Quavi_ListEntry 0 ; 0 Empty/unused", "    Quavi_ListEnd", "", ""}));
}

// Labels the assembler refuses get a warning each; the pointer list is
// written as always and the exit status stays.
TEST_F(InstlistTest, LabelsTheAssemblerRefusesAreWarnedOf) {
  dir.Write("snd/hat.qps", "P");
  dir.Write("snd/hat.qsm", testing_support::QsmBytes("S"));
  dir.Write("snd/h-rm.qps", "R");
  const ProgramRun run = RunList("qps hat.qps\nqsm hat.qsm\nqps h-rm.qps\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err,
            "instlist: list lines 1 and 2: warning: the label \"hat\" is given more than "
            "once, which the assembler refuses: these lines name files of one stem\n"
            "instlist: list line 3: warning: the label \"h-rm\" is no symbol name, which "
            "the assembler refuses: a label is the file name without its last four "
            "characters, and must be letters, digits, '_', '.' or '$', not a digit first\n");
  EXPECT_NE(PointerList().find("    Quavi_ListEntry h-rm ; 2\r\n"), std::string::npos);
}

// A list that cannot be opened (a typo in its name) changes nothing: no
// directory is made and an earlier pointer list stays.
TEST_F(InstlistTest, MissingListChangesNothingAndFails) {
  dir.Write("snd/out/quavilist.68k", "earlier");
  const ProgramRun missing = Run({"missing.txt", "new", "snd"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, std::string(kBanner) + "snd\r\n");
  EXPECT_EQ(CountLines(missing.err), 1u);
  EXPECT_EQ(missing.err.rfind("instlist: missing.txt: cannot open: ", 0), 0u)
      << missing.err;
  EXPECT_FALSE(dir.Exists("snd/new"));
  const ProgramRun again = Run({"missing.txt", "out", "snd"});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(PointerList(), "earlier");
}

// A list that is a directory changes nothing either.
TEST_F(InstlistTest, UnreadableListChangesNothingAndFails) {
  dir.Write("snd/out/quavilist.68k", "earlier");
  fs::create_directories(dir.path() / "snd" / "list");
  const ProgramRun run = Run({"snd\\list", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\n");
  EXPECT_EQ(CountLines(run.err), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("instlist: snd\\list: cannot open: ", 0), 0u) << run.err;
  EXPECT_EQ(PointerList(), "earlier");
}

// A list that is itself the pointer list the run would write is refused
// before anything is written: the hand-written list stays.
TEST_F(InstlistTest, ListThatIsThePointerListIsRefusedAndKept) {
  dir.Write("snd/out/quavilist.68k", "nul\n");
  const ProgramRun run = Run({"snd\\out\\quavilist.68k", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\n");
  EXPECT_EQ(CountLines(run.err), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("instlist: ", 0), 0u) << run.err;
  EXPECT_EQ(dir.Read("snd/out/quavilist.68k"), "nul\n");
}

TEST_F(InstlistTest, UncreatableOutputDirectoryIsReportedAndTheRunGoesOn) {
  // The base directory does not exist, so neither can the output directory.
  dir.Write("list.txt", "nul\n");
  const ProgramRun run = Run({"list.txt", "out", "nowhere"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, std::string(kBanner) + "nowhere\r\nNULL INSTRUMENT...\r\n");
  EXPECT_EQ(CountLines(run.err), 2u) << run.err;  // directory, pointer list
  EXPECT_NE(run.err.find("instlist: nowhere\\out: cannot create: "),
            std::string::npos) << run.err;
  // Only the last level is made: the missing parent is named.
  EXPECT_NE(run.err.find(" (only its last level is made, and nowhere does not exist)\n"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("instlist: nowhere\\out\\quavilist.68k: cannot create: "),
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

// A line longer than 64 KiB is reported by its number and skipped; it
// still takes its index, and the run fails: the instrument it meant is
// missing.
TEST_F(InstlistTest, LineLongerThanTheLimitIsReportedAndSkipped) {
  dir.Write("snd/p.qps", "P");
  dir.Write("snd/q.qps", "Q");
  const std::string tooLong = "qps " + std::string(70000, 'x') + ".qps";
  const ProgramRun run = RunList("qps p.qps\n" + tooLong + "\r\nqps q.qps\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "instlist: list line 2: longer than 65536 bytes: skipped\n");
  const std::string pointerList = PointerList();
  EXPECT_NE(pointerList.find("    Quavi_ListEntry p ; 0\r\n    Quavi_ListEntry q ; 2\r\n"
                             "    Quavi_ListEnd\r\n"),
            std::string::npos) << pointerList;
  EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\nQPS File snd\\p.qps\r\n"
                                             "QPS File snd\\q.qps\r\n");
}

#ifndef _WIN32
// Writes a list of one line of `size` bytes without a line end, a piece at
// a time, so the test's own memory stays small (a started program counts
// it up to its exec).
void WriteOneLongLine(const fs::path& path, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const std::string piece(1 << 20, 'x');
  std::fputs("wav ", file);
  for (size_t written = 0; written < size; written += piece.size()) {
    std::fwrite(piece.data(), 1, piece.size(), file);
  }
  std::fclose(file);
}

// Whatever the list, memory stays bounded: a line of 64 MiB costs instlist
// and instdeps no more than a small run, and each reports it in one short
// line.
TEST_F(InstlistTest, MemoryStaysBoundedWhateverTheLineLength) {
  fs::create_directories(dir.path() / "snd");
  WriteOneLongLine(dir.path() / "snd" / "list.txt", 64u << 20);
  const struct {
    const char* program;
    Strings args;
    std::string err;
    int exitStatus;  // instdeps lists what a run reads; instlist's run fails
  } kCases[] = {
      {INSTLIST_EXE, {"snd\\list.txt", "out", "snd"},
       "instlist: list line 1: longer than 65536 bytes: skipped\n", 1},
      {INSTDEPS_EXE, {"snd\\list.txt", "out", "snd", "deps.d"},
       "instdeps: list line 1: longer than 65536 bytes: skipped\n", 0},
  };
  for (const auto& c : kCases) {
    const ProgramRun run = testing_support::RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.program;
    EXPECT_EQ(run.err, c.err);
  }
  struct rusage usage {};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 40 * 1024) << "KiB at the most of either run";
}
#endif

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

TEST_F(InstlistTest, OneListOfEveryKindStartsConvertersCopiesAndLinksInOrder) {
  InstallTools();
  dir.Write("snd/Snare.qsm", testing_support::QsmBytes("QSM"));
  dir.Write("snd/Fade.qps", "QPS");
  dir.Write("snd/Organ.qfm", testing_support::QfmBytes());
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
  EXPECT_EQ(dir.Read("snd/out/Snare.qsm"), testing_support::QsmBytes("QSM"));
  EXPECT_EQ(dir.Read("snd/out/Fade.qps"), "QPS");
  EXPECT_EQ(dir.Read("snd/out/Organ.qfm"), testing_support::QfmBytes());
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
    const ProgramRun run = RunList("pcm " + c.name + " " + c.rate + "\n");
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u) << run.err;
    EXPECT_EQ(calls[0].args,
              (Strings{Native("snd\\" + c.name),
                       Native("snd\\out\\" + c.stem + ".qsm"), c.rate}));
    EXPECT_FALSE(dir.Exists("z"));
  }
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

// A list as an editor may save it is still read byte for byte, with one
// line on its encoding: UTF-16 and a byte-order mark fail the run, which
// reads such a list wrongly; lone CRs fail it when they cost an instrument.
TEST_F(InstlistTest, ListInAnEditorsEncodingGetsOneFinding) {
  struct Case {
    std::string list;
    std::string words;
    Strings console;  // after the banner and the base directory
    int exitStatus;   // 0: the line is a warning
  } cases[] = {
      // "nul" CR LF in UTF-16, both byte orders: no line matches a kind.
      {std::string("\xFF\xFEn\0u\0l\0\r\0\n\0", 12), "looks like UTF-16 text, ", {}, 1},
      {std::string("\xFE\xFF\0n\0u\0l\0\r\0\n", 12), "looks like UTF-16 text, ", {}, 1},
      // And without the mark, as some tools save it.
      {std::string("n\0u\0l\0\r\0\n\0n\0u\0l\0", 16), "looks like UTF-16 text, ", {}, 1},
      // The mark spoils the first line only, but fails the run even where
      // that line is none of an instrument's.
      {"\xEF\xBB\xBFnul\r\nnul\r\n", "starts with a UTF-8 byte-order mark, ",
       {"NULL INSTRUMENT..."}, 1},
      {"\xEF\xBB\xBFmid a.mid\r\nnul\r\n", "starts with a UTF-8 byte-order mark, ",
       {"NULL INSTRUMENT..."}, 1},
      {"nul\rnul\r", "has line ends of a lone CR, ", {}, 1},
      {"; a\r; b\r", "has line ends of a lone CR, ", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    const ProgramRun run = RunList(c.list);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    const std::string start = std::string("instlist: snd\\list.txt: ") +
                              (c.exitStatus == 0 ? "warning: " : "") + c.words;
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    EXPECT_EQ(CountLines(run.err), 1u) << run.err;
    EXPECT_EQ(run.out, std::string(kBanner) + CrLf({"snd"}) + CrLf(c.console));
  }
  // A plain list with a CR inside a line gets none.
  const ProgramRun run = RunList("nul\nqsm a\rb.qsm v1\n");
  EXPECT_EQ(run.err.find("list.txt: "), std::string::npos) << run.err;
}

// One table of lists, each judged by the three programs that read a list:
// instdeps (run first, as a build runs it), instlist and instreport (run on
// what instlist made). instlist and instreport give one verdict for every
// row; instdeps gives it too, and refuses besides a name that make or
// Ninja would misread, which instlist only warns of.
TEST_F(InstlistTest, InstlistInstdepsAndInstreportGiveOneVerdict) {
  std::string wav("RIFF\x24\0\0\0WAVEfmt ", 16);
  wav.resize(44, '\0');
  const std::map<std::string, std::string> files = {
      {"lead.tfi", std::string(42, '\0')},
      {"kick.wav", wav},
      {"beep.qsm", testing_support::QsmBytes("beep")},
      {"short.qsm", testing_support::QsmBytes("beep").substr(0, 8)},
      {"organ.qfm", testing_support::QfmBytes()},
      {"fade.qps", "any bytes"},
      {"x!=touch${IFS}PWNED.tfi", std::string(42, '\0')},
  };
  const struct {
    const char* what;
    std::string list;
    int status;         // of instlist and instreport
    int instdeps = -1;  // when it differs
  } rows[] = {
      {"every kind", "tfi lead.tfi\nnul\nwav kick.wav 8000\nqsm beep.qsm\n"
                     "qfm organ.qfm\nqps fade.qps\n", 0},
      {"a sample without a rate, warned of", "wav kick.wav\n", 0},
      {"comments", "; tif lead.tfi\n# wav kick.wav\nmid song.mid\n", 0},
      {"a kind word in capitals", "TFI lead.tfi\n", 1},
      {"two letters swapped", "tif lead.tfi\n", 1},
      {"a word before a kind's file", "sample kick.wav 8000\n", 1},
      {"a name left out", "tfi  lead.tfi\n", 1},
      {"a quoted name lends the rate", "wav \"kick x.wav\" 8000\n", 1},
      {"qfm of a TFI", "qfm lead.tfi\n", 1},
      {"qsm cut short", "qsm short.qsm\n", 1},
      {"pcm of a WAV", "pcm kick.wav 8000\n", 1},
      {"a byte-order mark", "\xEF\xBB\xBFnul\nqsm beep.qsm\n", 1},
      {"UTF-16", std::string("\xFF\xFEn\0u\0l\0\n\0", 10), 1},
      {"a name make runs", "tfi x!=touch${IFS}PWNED.tfi\n", 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir rowDir;
    rowDir.Write("snd/list.txt", row.list);
    for (const auto& [name, bytes] : files) rowDir.Write("snd/" + name, bytes);
    fs::create_directories(rowDir.path() / "tool");
    for (const char* name : kConverters) {
      fs::copy_file(FAKE_CONVERTER_EXE,
                    rowDir.path() / "tool" / (std::string(name) + kExeSuffix));
    }
    const Strings args = {"snd\\list.txt", "out", "snd"};
    Strings depsArgs = args;
    depsArgs.push_back("deps.d");
    const ProgramRun deps = testing_support::RunIn(rowDir.path(), INSTDEPS_EXE, depsArgs);
    EXPECT_EQ(deps.exitStatus, row.instdeps >= 0 ? row.instdeps : row.status) << deps.err;
    EXPECT_EQ(rowDir.Exists("deps.d"), deps.exitStatus == 0);
    const ProgramRun run = testing_support::RunIn(rowDir.path(), INSTLIST_EXE, args);
    EXPECT_EQ(run.exitStatus, row.status) << run.err;
#ifdef INSTREPORT_EXE
    Strings reportArgs = args;
    reportArgs.push_back("report.html");
    const ProgramRun report =
        testing_support::RunIn(rowDir.path(), INSTREPORT_EXE, reportArgs);
    EXPECT_EQ(report.exitStatus, row.status) << report.err;
    // What fails the run is said on standard error, in instlist's words.
    if (row.status != 0) {
      EXPECT_FALSE(report.err.empty());
      const std::string firstError = run.err.substr(run.err.find(": ") + 2,
                                                    run.err.find('\n') - run.err.find(": ") - 2);
      EXPECT_NE(report.err.find(firstError), std::string::npos) << report.err;
    }
#endif
  }
}

// sox on a full disk exits 0 with tmp.raw cut short. From a plain WAV
// file instlist knows how many samples sox must make at the line's rate: a
// tmp.raw short of them is reported, pcm2qsm is not started and the
// earlier .qsm stays. The stand-in sox copies the sound file to tmp.raw:
// 1,000 frames of 16-bit stereo in 4,044 bytes, short of the 8,000 samples
// that 64,000 Hz asks for, enough for the 1,000 of 8,000 Hz.
TEST_F(InstlistTest, ShortSampleFromSoxIsReported) {
  InstallTools({"sox"});
  fs::copy_file(SOX_STAND_IN_EXE, dir.path() / "tool" / (std::string("sox") + kExeSuffix));
  std::string wav("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x40\x1F\0\0"
                  "\0\x7D\0\0\x04\0\x10\0data\xA0\x0F\0\0", 44);
  wav += std::string(4000, '\0');
  dir.Write("snd/kick.wav", wav);
  dir.Write("snd/out/kick.qsm", "earlier");
  ProgramRun run = RunList("wav kick.wav 64000\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "instlist: list line 1 (wav): tool\\sox left too few samples: tmp.raw holds "
            "4044 where snd\\kick.wav gives 8000 (is the disk full?)\n");
  EXPECT_TRUE(Calls().empty());  // pcm2qsm did not run
  EXPECT_EQ(dir.Read("snd/out/kick.qsm"), "earlier");
  run = RunList("wav kick.wav 8000\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].program, "pcm2qsm");
}

// A kind word mistyped is skipped as before, but reported: every later
// instrument takes the number the skipped one was meant to have. Comments
// and other words pass in silence.
TEST_F(InstlistTest, MistypedKindWordIsReported) {
  const ProgramRun run = RunList(
      "Nul\nmid theme.mid\nnul\tx\ntif lead.tfi\nsample kick.wav 8000\n"
      "; tif lead.tfi\n#wav kick.wav\nnul\n");
  EXPECT_EQ(run.exitStatus, 1);
  const std::string skip = "; a line meant to be skipped starts with ; or #\n";
  EXPECT_EQ(run.err,
            "instlist: list line 1 (Nul): skipped, no kind word: it resembles nul, but "
            "kind words are lower case and followed by one space" + skip +
            "instlist: list line 3 (nul\\tx): skipped, no kind word: it resembles nul, "
            "but kind words are lower case and followed by one space" + skip +
            "instlist: list line 4 (tif): skipped, no kind word: it resembles the kind "
            "word tfi" + skip +
            "instlist: list line 5 (sample): skipped, no kind word: it names kick.wav, "
            "a file of the kind wav" + skip);
  EXPECT_EQ(run.out, std::string(kBanner) + CrLf({"snd", "NULL INSTRUMENT..."}));
}

// Lines whose names cannot be what the list meant start nothing: a name left
// out, and a quoted name with a space on a wav line, which lends the rate its
// second word. A sample line without a rate gets a warning only.
TEST_F(InstlistTest, LinesThatLoseTheirNameStartNothing) {
  InstallTools();
  const ProgramRun run = RunList("vgi  pad.vgi\nwav \"Big Hit.wav\" 8000\npcm hat.pcm\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "instlist: list line 1 (vgi): nothing started: no file name after the kind "
            "word\n"
            "instlist: list line 2 (wav): nothing started: the rate was read from inside "
            "the quoted name \"Big Hit.wav\", as fields after the name are counted at "
            "every space; rename the file so that its name has no spaces\n"
            "instlist: list line 3 (pcm): warning: no rate: the sample is marked with the "
            "driver's default rate; write v1 as the fourth field when that is meant\n"
            "instlist: list line 1: warning: the label \"\" is empty, which the assembler "
            "refuses: a label is the file name without its last four characters, and must "
            "be letters, digits, '_', '.' or '$', not a digit first\n");
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].program, "pcm2qsm");
  EXPECT_EQ(run.out,
            std::string(kBanner) +
                CrLf({"snd", R"(tool\vgi2qfm "snd\\" "snd\out\.qfm")",
                      R"(tool\sox "snd\Big Hit.wav" -G -e unsigned -b 8 tmp.raw channels 1 )"
                      R"(rate -v "Hit.wav\"")",
                      R"(tool\pcm2qsm tmp.raw "snd\out\Big Hit.qsm" "Hit.wav\"")",
                      R"(tool\pcm2qsm "snd\hat.pcm" "snd\out\hat.qsm" )"}));
}

// A converter that cannot be started is reported for its line; the line
// keeps its entry and include block and the run goes on.
TEST_F(InstlistTest, ConverterThatCannotStartIsReportedAndTheRunGoesOn) {
  InstallTools({"tfi2qfm"});
  const ProgramRun run = RunList("tfi b.tfi\nnul\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("instlist: list line 1 (tfi): cannot start tool\\tfi2qfm: ", 0),
            0u) << run.err;
  EXPECT_EQ(CountLines(run.err), 1u) << run.err;
  EXPECT_EQ(run.out, std::string(kBanner) +
                         CrLf({"snd", "tool\\tfi2qfm \"snd\\b.tfi\" \"snd\\out\\b.qfm\"",
                               "NULL INSTRUMENT..."}));
  EXPECT_EQ(PointerList(),
            CrLf({"; Quavi Pointer List for snd\\list.txt :) ", "    Quavi_ListEntry b ; 0",
                  "    Quavi_ListEntry 0 ; 1 Empty/unused", "    Quavi_ListEnd", "", "",
                  "b:", "   incbin \"snd\\out\\b.qfm\"", "   even"}));
}

// Without a tool directory every converter fails to start: the first
// failure says once where it was looked for and how it is set up.
TEST_F(InstlistTest, MissingToolDirectoryIsExplainedOnce) {
  const ProgramRun run = RunList("tfi a.tfi\ntfi b.tfi\n");
  EXPECT_EQ(run.exitStatus, 1);
#ifdef _WIN32
  // The current directory as the system gives it.
  const std::string setUp = "no folder tool in ";
  const std::string setUpEnd =
      ", where the converters are looked for: copy the tool folder of the zip there, "
      "with sox.exe added as README.txt says)\n";
#else
  const std::string setUp = "no directory tool in " + fs::canonical(dir.path()).string();
  const std::string setUpEnd =
      ", where the converters are looked for: link the installed one, "
      "ln -s /usr/lib/quavi-asset-tools/tool tool)\n";
#endif
  const size_t firstEnd = run.err.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << run.err;
  const std::string first = run.err.substr(0, firstEnd + 1);
  EXPECT_EQ(first.rfind("instlist: list line 1 (tfi): cannot start tool\\tfi2qfm: ", 0), 0u)
      << first;
  EXPECT_NE(first.find(" (" + setUp), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - std::min(first.size(), setUpEnd.size())), setUpEnd);
  EXPECT_EQ(CountLines(run.err), 2u) << run.err;
  EXPECT_EQ(run.err.find("(no ", firstEnd), std::string::npos) << run.err;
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
                "NULL INSTRUMENT...\r\n"
                // A label with a backslash: warned of at the end.
                "instlist: list line 3: warning: the label \"sub\\a\" is no symbol name, "
                "which the assembler refuses: a label is the file name without its last four "
                "characters, and must be letters, digits, '_', '.' or '$', not a digit first\n");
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
  // pcm2qsm is not started on samples that sox did not make.
  EXPECT_EQ(Calls().size(), 1u);
}
#endif

// sox exits 0 with an empty tmp.raw when the disk is full: the line is
// reported and pcm2qsm, whose command line is still printed, not started.
TEST_F(InstlistTest, SoxThatLeavesNoSamplesIsReportedAndPcm2qsmNotStarted) {
  InstallTools();
  dir.Write("empty-sox", "");
  dir.Write("snd/k.wav", std::string(100, 'w'));
  const ProgramRun run = RunList("wav k.wav 8000\nnul\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "instlist: list line 1 (wav): tool\\sox left no samples: tmp.raw is "
                     "empty while snd\\k.wav holds 100 bytes (is the disk full?)\n");
  EXPECT_EQ(run.out, std::string(kBanner) +
                         CrLf({"snd",
                               "tool\\sox \"snd\\k.wav\" -G -e unsigned -b 8 tmp.raw "
                               "channels 1 rate -v 8000",
                               "tool\\pcm2qsm tmp.raw \"snd\\out\\k.qsm\" 8000",
                               "NULL INSTRUMENT..."}));
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].program, "sox");
  EXPECT_FALSE(dir.Exists("snd/out/k.qsm"));
}

// sox dithers with a fresh random seed unless asked to repeat itself: it
// gets SOX_OPTS=-R, unless the user set SOX_OPTS.
TEST_F(InstlistTest, SoxIsAskedToRepeatItselfUnlessTheUserSaidOtherwise) {
  InstallTools();
  struct Case {
    const char* userValue;  // nullptr: unset
    std::string seen;
  } cases[] = {{nullptr, "-R"}, {"-V1", "-V1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    fs::remove(dir.path() / "calls.log");
#ifdef _WIN32
    _putenv_s("SOX_OPTS", c.userValue != nullptr ? c.userValue : "");
#else
    if (c.userValue != nullptr) {
      setenv("SOX_OPTS", c.userValue, 1);
    } else {
      unsetenv("SOX_OPTS");
    }
#endif
    const ProgramRun run = RunList("wav k.wav 8000\n");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].soxOpts, c.seen);
  }
#ifdef _WIN32
  _putenv_s("SOX_OPTS", "");
#else
  unsetenv("SOX_OPTS");
#endif
}

// A wav line that cannot take the scratch lock starts nothing: another run
// could swap its samples.
TEST_F(InstlistTest, WavLineWithoutTheScratchLockStartsNothing) {
  InstallTools();
  fs::create_directory(dir.path() / "tmp.raw.lock");
  const ProgramRun run = RunList("wav k.wav 8000\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("instlist: list line 1 (wav): cannot lock tmp.raw.lock, "
                          "nothing started: ", 0), 0u) << run.err;
  EXPECT_EQ(CountLines(run.err), 1u) << run.err;
  EXPECT_TRUE(Calls().empty());
}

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

TEST_F(InstlistTest, FailedCopyLeavesTheExistingTargetAsItWas) {
  // A directory as the source: it opens, but reading it fails.
  fs::create_directories(dir.path() / "snd" / "d");
  dir.Write("snd/out/d", "older bytes");
  const ProgramRun run = RunList("qsm d\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("instlist: list line 1 (qsm): cannot copy snd\\d to snd\\out\\d: ", 0),
            0u) << run.err;
  EXPECT_EQ(dir.Read("snd/out/d"), "older bytes");
  // No temporary file is left beside it.
  EXPECT_EQ(dir.Entries(), (Strings{"snd/", "snd/d/", "snd/list.txt", "snd/out/",
                                    "snd/out/d", "snd/out/quavilist.68k"}));
}

// A list value's control bytes are escaped on standard error, so a CR or an
// escape sequence cannot hide or rewrite a report; the console line and the
// pointer list keep the value's bytes.
TEST_F(InstlistTest, ReportsShowControlBytesOfListValuesEscaped) {
  const ProgramRun run = RunList("qsm abc\rHIDDEN\x1B[2K.qsm\n");
  EXPECT_EQ(run.exitStatus, 1);
  const std::string name = "abc\\rHIDDEN\\x1B[2K.qsm";
  EXPECT_NE(run.err.find("\ninstlist: list line 1 (qsm): cannot copy snd\\" + name +
                         " to snd\\out\\" + name + ": "),
            std::string::npos)
      << run.err;
  // The failure, the name that make cannot take, the label.
  EXPECT_EQ(CountLines(run.err), 3u) << run.err;
  EXPECT_NE(run.err.find("warning: the label \"abc\\rhidden\\x1B[2k\" is no symbol name"),
            std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
  EXPECT_EQ(run.out, std::string(kBanner) +
                         CrLf({"snd", "QSM File snd\\abc\rHIDDEN\x1B[2K.qsm"}));
  EXPECT_NE(PointerList().find("   incbin \"snd\\out\\abc\rHIDDEN\x1B[2K.qsm\"\r\n"),
            std::string::npos);
}

TEST_F(InstlistTest, OutputOfAnEarlierRunDoesNotHideAConverterThatWroteNothing) {
  InstallTools();
  // The earlier output has the size of what the stand-in writes.
  const std::string earlier = "earlier pcm2qsm\n";
  struct Case {
    std::string marker;  // how the converter behaves
    std::string err;
  } cases[] = {
      {"nooutput-pcm2qsm",
       "instlist: list line 1 (pcm): tool\\pcm2qsm left no output: "
       "snd\\out\\p.qsm was not written\n"},
      {"fail-pcm2qsm",
       "instlist: list line 1 (pcm): tool\\pcm2qsm failed: exit status 3\n"},
      {"inplace-pcm2qsm", ""},  // rewrites the earlier file itself
      {"", ""},                 // puts a new file in its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    for (const char* marker : {"nooutput-pcm2qsm", "fail-pcm2qsm", "inplace-pcm2qsm"}) {
      fs::remove(dir.path() / marker);
    }
    if (!c.marker.empty()) dir.Write(c.marker, "");
    dir.Write("snd/out/p.qsm", earlier);
    fs::last_write_time(dir.path() / "snd/out/p.qsm",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // As stored: some systems keep whole seconds of a time set this way.
    const fs::file_time_type earlierTime =
        fs::last_write_time(dir.path() / "snd/out/p.qsm");
    const ProgramRun run = RunList("pcm p.pcm 8000\n");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitStatus, c.err.empty() ? 0 : 1);
    EXPECT_EQ(dir.Read("snd/out/p.qsm"),
              c.err.empty() ? "made by pcm2qsm\n" : earlier);
    // A file the converter did not write keeps its time as well.
    if (!c.err.empty()) {
      EXPECT_EQ(fs::last_write_time(dir.path() / "snd/out/p.qsm"), earlierTime);
    }
  }
}

// Two runs started together in one current directory share tmp.raw; each
// sox → pcm2qsm pair must still hand pcm2qsm its own run's samples. The
// stand-in sox names its input in tmp.raw and lingers, so without the
// exclusion the other run's sox replaces tmp.raw in between.
TEST_F(InstlistTest, ConcurrentRunsInOneDirectoryEachConvertTheirOwnSamples) {
  InstallTools();
  dir.Write("relay", "");
  const Strings bases = {"one", "two"};
  for (const std::string& base : bases) {
    dir.Write(base + "/list.txt", "wav a.wav 8000\nwav b.wav 8000\n");
  }
  std::vector<ProgramRun> runs(bases.size());
  std::thread second([&] {
    runs[1] = testing_support::RunIn(dir.path(), INSTLIST_EXE,
                                     {"two\\list.txt", "out", "two"});
  });
  runs[0] = testing_support::RunIn(dir.path(), INSTLIST_EXE,
                                   {"one\\list.txt", "out", "one"});
  second.join();
  for (size_t i = 0; i < bases.size(); ++i) {
    EXPECT_EQ(runs[i].exitStatus, 0) << runs[i].err;
    for (const char* stem : {"a", "b"}) {
      EXPECT_EQ(dir.Read(bases[i] + "/out/" + stem + ".qsm"),
                Native(bases[i] + "\\" + stem + ".wav") + "\n");
    }
  }
}

#ifndef _WIN32
using testing_support::Surroundings;

TEST_F(InstlistTest, ClosedReaderOfStandardOutputDoesNotStopTheRun) {
  InstallTools();
  dir.Write("snd/list.txt", "vgi a.vgi\nvgi b.vgi\nvgi c.vgi\nvgi d.vgi\n");
  Surroundings surroundings;
  surroundings.stdoutBrokenPipe = true;
  const ProgramRun run = testing_support::RunInSurroundings(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
  // The lost console text is reported once; everything else is done.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "instlist: standard output: cannot write: Broken pipe\n");
  const std::vector<Call> calls = Calls();
  EXPECT_EQ(calls.size(), 4u);
  for (const Call& call : calls) {
    EXPECT_EQ(std::count(call.ignoredSignals.begin(), call.ignoredSignals.end(), SIGPIPE), 0)
        << call;
  }
  EXPECT_EQ(PointerList(),
            CrLf({"; Quavi Pointer List for snd\\list.txt :) ",
                  "    Quavi_ListEntry a ; 0", "    Quavi_ListEntry b ; 1",
                  "    Quavi_ListEntry c ; 2", "    Quavi_ListEntry d ; 3",
                  "    Quavi_ListEnd", "", "",
                  "a:", "   incbin \"snd\\out\\a.qfm\"", "   even",
                  "b:", "   incbin \"snd\\out\\b.qfm\"", "   even",
                  "c:", "   incbin \"snd\\out\\c.qfm\"", "   even",
                  "d:", "   incbin \"snd\\out\\d.qfm\"", "   even"}));
}

TEST_F(InstlistTest, ClosedStandardStreamsStayClosedToThePointerList) {
  InstallTools();
  dir.Write("snd/list.txt", "vgi a.vgi\nqsm missing.qsm\nnul\n");
  const std::string pointerList =
      CrLf({"; Quavi Pointer List for snd\\list.txt :) ", "    Quavi_ListEntry a ; 0",
            "    Quavi_ListEntry missing ; 1", "    Quavi_ListEntry 0 ; 2 Empty/unused",
            "    Quavi_ListEnd", "", "", "a:", "   incbin \"snd\\out\\a.qfm\"",
            "   even", "missing:", "   incbin \"snd\\out\\missing.qsm\"", "   even"});
  for (int closed = 0; closed <= 2; ++closed) {
    SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
    fs::remove_all(dir.path() / "snd" / "out");
    Surroundings surroundings;
    surroundings.stdinClosed = closed == 0;
    surroundings.stdoutClosed = closed == 1;
    surroundings.stderrClosed = closed == 2;
    const ProgramRun run = testing_support::RunInSurroundings(
        dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
    EXPECT_EQ(run.exitStatus, 1);  // the missing source
    EXPECT_EQ(PointerList(), pointerList);
    if (closed != 1) {
      EXPECT_EQ(run.out, std::string(kBanner) +
                             CrLf({"snd", "tool\\vgi2qfm \"snd\\a.vgi\" \"snd\\out\\a.qfm\"",
                                   "QSM File snd\\missing.qsm", "NULL INSTRUMENT..."}));
    }
    if (closed != 2) {
      EXPECT_EQ(CountLines(run.err), 1u) << run.err;
    }
  }
}

TEST_F(InstlistTest, StartedProgramsGetDefaultSignalSettings) {
  // Started with SIGCHLD and SIGPIPE ignored and SIGTERM blocked, as a parent
  // process may leave them.
  InstallTools();
  dir.Write("snd/list.txt", "wav k.wav 8000\n");
  Surroundings surroundings;
  surroundings.ignoredSignals = {SIGCHLD, SIGPIPE};
  surroundings.blockedSignals = {SIGTERM};
  const ProgramRun run = testing_support::RunInSurroundings(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const Call& call : calls) {
    for (int sig : {SIGCHLD, SIGPIPE}) {
      EXPECT_EQ(std::count(call.ignoredSignals.begin(), call.ignoredSignals.end(), sig), 0)
          << call << " " << sig;
    }
    EXPECT_TRUE(call.blockedSignals.empty()) << call;
  }
  EXPECT_EQ(dir.Read("snd/out/k.qsm"), "made by pcm2qsm\n");
}

// Started programs get the signal settings instlist was started with, except
// SIGPIPE and SIGCHLD, which are at their defaults: SIGXFSZ, which instlist
// ignores for itself, reaches them as instlist found it, and so does a
// signal that was ignored for the whole job (here SIGINT and SIGHUP).
TEST_F(InstlistTest, StartedProgramsInheritWhatInstlistWasStartedWith) {
  struct Case {
    std::vector<int> ignored;
    std::vector<int> expectedInChild;
  };
  for (const Case& c : {Case{{}, {}},
                        Case{{SIGINT, SIGHUP, SIGXFSZ, SIGPIPE},
                             {SIGHUP, SIGINT, SIGXFSZ}}}) {
    SCOPED_TRACE(c.ignored.size());
    fs::remove(dir.path() / "calls.log");
    InstallTools();
    dir.Write("snd/list.txt", "vgi a.vgi\n");
    Surroundings surroundings;
    surroundings.ignoredSignals = c.ignored;
    const ProgramRun run = testing_support::RunInSurroundings(
        dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    std::vector<int> seen;
    for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGCHLD, SIGXFSZ, SIGTERM}) {
      if (std::count(calls[0].ignoredSignals.begin(),
                     calls[0].ignoredSignals.end(), sig) != 0) {
        seen.push_back(sig);
      }
    }
    EXPECT_EQ(seen, c.expectedInChild);
  }
}

// A file size limit that a copy outgrows fails that copy with one line; the
// run goes on with the rest of the list, and no new file is left behind.
TEST_F(InstlistTest, FileSizeLimitFailsTheCopyAndTheRunGoesOn) {
  InstallTools();
  dir.Write("snd/big.qps", std::string(300 * 1024, 'q'));
  dir.Write("snd/out/big.qps", "older");
  dir.Write("snd/list.txt", "qps big.qps\nvgi a.vgi\nnul\n");
  Surroundings surroundings;
  surroundings.fileSizeLimit = 100 * 1024;
  const ProgramRun run = testing_support::RunInSurroundings(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "instlist: list line 1 (qps): cannot copy snd\\big.qps to "
            "snd\\out\\big.qps: File too large\n");
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(dir.Read("snd/out/big.qps"), "older");
  EXPECT_NE(PointerList().find("    Quavi_ListEntry 0 ; 2 Empty/unused\r\n"),
            std::string::npos);
  EXPECT_EQ(dir.Entries(),
            (Strings{"calls.log", "snd/", "snd/big.qps", "snd/list.txt", "snd/out/",
                     "snd/out/a.qfm", "snd/out/big.qps", "snd/out/quavilist.68k",
                     "tool/", "tool/pcm2qsm", "tool/sox", "tool/tfi2qfm",
                     "tool/vgi2qfm"}));
}

// A signal that stops the run while a copy is being written (its source a
// FIFO that is held open) removes the copy's new file and the new pointer
// list, keeps the earlier ones, and ends instlist by that same signal.
TEST_F(InstlistTest, SignalMidCopyLeavesNoNewFileAndEndsTheRun) {
  for (int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir scene;
    scene.Write("snd/list.txt", "qps f.qps\n");
    scene.Write("snd/out/quavilist.68k", "older list");
    scene.Write("snd/out/f.qps", "older copy");
    const fs::path fifo = scene.path() / "snd" / "f.qps";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Strings before = scene.Entries();
    bool sawNewFiles = false;
    Surroundings surroundings;
    surroundings.whileRunning = [&](int pid) {
      // Blocks until instlist opens the source.
      const int feed = open(fifo.c_str(), O_WRONLY);
      ASSERT_GE(feed, 0);
      ASSERT_EQ(write(feed, "part", 4), 4);
      // The new pointer list and the new copy are both there.
      for (int wait = 0; wait < 1000 && !sawNewFiles; ++wait) {
        sawNewFiles = scene.Entries().size() == before.size() + 2;
        if (!sawNewFiles) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      kill(pid, signal);
      close(feed);
    };
    const ProgramRun run = testing_support::RunInSurroundings(
        scene.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
    EXPECT_TRUE(sawNewFiles);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(scene.Entries(), before);
    EXPECT_EQ(scene.Read("snd/out/quavilist.68k"), "older list");
    EXPECT_EQ(scene.Read("snd/out/f.qps"), "older copy");
  }
}

// A signal that ends the run while a converter works leaves its earlier
// output with its own time, not the mark that the check of its output put
// on it meanwhile.
TEST_F(InstlistTest, SignalWhileAConverterRunsGivesTheOutputItsTimeBack) {
  InstallTools();
  dir.Write("slow-tfi2qfm", "");
  dir.Write("nooutput-tfi2qfm", "");
  dir.Write("snd/list.txt", "tfi a.tfi\n");
  dir.Write("snd/out/a.qfm", "earlier");
  const fs::path output = dir.path() / "snd/out/a.qfm";
  fs::last_write_time(output, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const fs::file_time_type earlier = fs::last_write_time(output);
  bool sawMark = false;
  Surroundings surroundings;
  surroundings.whileRunning = [&](int pid) {
    for (int wait = 0; wait < 1000 && !sawMark; ++wait) {
      sawMark = fs::last_write_time(output) < earlier - std::chrono::hours(24 * 365);
      if (!sawMark) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGTERM);
  };
  const ProgramRun run = testing_support::RunInSurroundings(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);
  EXPECT_TRUE(sawMark);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(fs::last_write_time(output), earlier);
  EXPECT_EQ(dir.Read("snd/out/a.qfm"), "earlier");
}

// A signal that ends instlist while a converter works ends the converter
// first and waits for it (one that ignores SIGTERM gets SIGKILL two seconds
// later): once instlist has gone the converter is gone too, and the output
// it would have renamed into place six seconds after it started never
// appears.
TEST_F(InstlistTest, SignalEndsTheConverterBeforeInstlistEnds) {
  InstallTools();
  dir.Write("hang-tfi2qfm", "");
  const struct {
    int signal;
    bool stubborn;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
               {SIGTERM, true}};
  std::chrono::steady_clock::time_point logged;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(std::string(strsignal(c.signal)) +
                 (c.stubborn ? ", SIGTERM ignored by the converter" : ""));
    if (c.stubborn) dir.Write("stubborn-tfi2qfm", "");
    dir.Write("snd/list.txt", "tfi a" + std::to_string(i) + ".tfi\n");
    Surroundings surroundings;
    surroundings.whileRunning = [&](int pid) {
      logged = AwaitConverterCalls(i + 1);
      kill(pid, c.signal);
    };
    const ProgramRun run = testing_support::RunInSurroundings(
        dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"},
        surroundings);
    EXPECT_EQ(run.signal, c.signal) << run.exitStatus << " " << run.err;
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), i + 1);
    ASSERT_GT(calls[i].pid, 0);
    // Collected by instlist: no such process, not even one left to init.
    EXPECT_EQ(kill(calls[i].pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  // Past the time the last converter would have written: nothing has
  // changed, and no output was ever written.
  const Strings after = dir.Entries();
  std::this_thread::sleep_until(logged + std::chrono::milliseconds(6300));
  EXPECT_EQ(dir.Entries(), after);
  for (const std::string& entry : after) {
    EXPECT_EQ(entry.find(".qfm"), std::string::npos) << entry;
  }
}

// An ext4 file system with 128-byte inodes, whose times count whole
// seconds, made in an image inside the test's directory and loop-mounted at
// `mountPoint` while the object lives. `skip` says why when it cannot be.
class CoarseClockMount {
 public:
  CoarseClockMount(const TempDir& dir, const fs::path& mountPoint)
      : dir_(dir), mountPoint_(mountPoint) {
    if (geteuid() != 0) {
      skip = "mounting a file system image needs root";
      return;
    }
    fs::create_directories(mountPoint);
    const ProgramRun mkfs = Sh("mkfs.ext4 -q -F -I 128 -b 1024 coarse.img 4096");
    if (mkfs.exitStatus != 0) {
      skip = "cannot make an ext4 image: " + mkfs.err;
      return;
    }
    const ProgramRun mount = Sh("mount -o loop coarse.img \"$0\"", mountPoint);
    if (mount.exitStatus != 0) {
      skip = "cannot loop-mount an image here: " + mount.err;
      return;
    }
    mounted_ = true;
  }
  ~CoarseClockMount() {
    if (mounted_ && Sh("umount \"$0\"", mountPoint_).exitStatus != 0) {
      Sh("umount -l \"$0\"", mountPoint_);
    }
  }
  CoarseClockMount(const CoarseClockMount&) = delete;
  CoarseClockMount& operator=(const CoarseClockMount&) = delete;

  std::string skip;

 private:
  ProgramRun Sh(const std::string& command, const fs::path& arg = {}) const {
    return testing_support::RunIn(
        dir_.path(), "/bin/sh",
        {"-c", "PATH=$PATH:/sbin:/usr/sbin; " + command, arg.string()});
  }

  const TempDir& dir_;
  fs::path mountPoint_;
  bool mounted_ = false;
};

// Where a rewrite within one second leaves time and size as they were, a
// converter that rewrites its output in place still counts as having
// written it, and one that writes nothing is still reported.
TEST_F(InstlistTest, RewriteInPlaceWithinOneClockTickCountsAsWritten) {
  CoarseClockMount mount(dir, dir.path() / "snd" / "out");
  if (!mount.skip.empty()) GTEST_SKIP() << mount.skip;
  InstallTools();
  dir.Write("inplace-tfi2qfm", "");
  dir.Write("inplace-vgi2qfm", "");
  // Two lines with one stem: the second rewrites the first one's output
  // with as many bytes; then one list run twice.
  const struct {
    std::string list;
    std::string made;
    std::string err;
  } kRuns[] = {
      {"tfi a.tfi\nvgi a.vgi\n", "made by vgi2qfm\n",
       "instlist: list lines 1 and 2: warning: the label \"a\" is given more than once, "
       "which the assembler refuses: these lines name files of one stem\n"},
      {"tfi a.tfi\n", "made by tfi2qfm\n", ""},
      {"tfi a.tfi\n", "made by tfi2qfm\n", ""},
  };
  for (const auto& r : kRuns) {
    const ProgramRun run = RunList(r.list);
    EXPECT_EQ(run.err, r.err) << r.list;
    EXPECT_EQ(run.exitStatus, 0) << r.list;
    EXPECT_EQ(dir.Read("snd/out/a.qfm"), r.made);
  }

  dir.Write("nooutput-tfi2qfm", "");
  const fs::file_time_type earlier = fs::last_write_time(dir.path() / "snd/out/a.qfm");
  const ProgramRun run = RunList("tfi a.tfi\n");
  EXPECT_EQ(run.err,
            "instlist: list line 1 (tfi): tool\\tfi2qfm left no output: "
            "snd\\out\\a.qfm was not written\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(fs::last_write_time(dir.path() / "snd/out/a.qfm"), earlier);
}

TEST_F(InstlistTest, CopyWritesThroughALinkAndIntoASpecialFile) {
  dir.Write("snd/p.qps", "new");
  dir.Write("keep/p.qps", "old");
  fs::create_directories(dir.path() / "snd" / "out");
  fs::create_symlink("../../keep/p.qps", dir.path() / "snd" / "out" / "p.qps");
  fs::create_symlink("../../keep/new.qps", dir.path() / "snd" / "out" / "q.qps");
  dir.Write("snd/q.qps", "made through a dangling link");
  const fs::path fifo = dir.path() / "snd" / "out" / "f.qps";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(link(fifo.c_str(), (dir.path() / "fifo").c_str()), 0);
  dir.Write("snd/f.qps", "into the FIFO");

  std::string received;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(got));
    }
    if (fd >= 0) close(fd);
  });
  const ProgramRun run = RunList("qps p.qps\nqps q.qps\nqps f.qps\n");
  // Releases the reader in case the FIFO was never opened for writing.
  const int unblock = open((dir.path() / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  reader.join();

  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "snd" / "out" / "p.qps"));
  EXPECT_EQ(dir.Read("keep/p.qps"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "snd" / "out" / "q.qps"));
  EXPECT_EQ(dir.Read("keep/new.qps"), "made through a dangling link");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(received, "into the FIFO");
}

TEST_F(InstlistTest, PointerListIsWrittenThroughALinkWithItsPermissions) {
  dir.Write("keep/list.68k", "older");
  ASSERT_EQ(chmod((dir.path() / "keep" / "list.68k").c_str(), 0640), 0);
  fs::create_directories(dir.path() / "snd" / "out");
  const fs::path link = dir.path() / "snd" / "out" / "quavilist.68k";
  fs::create_symlink("../../keep/list.68k", link);
  const ProgramRun run = RunList("nul\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.Read("keep/list.68k").rfind("; Quavi Pointer List", 0), 0u);
  EXPECT_EQ(fs::status(link).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir.Entries(), (Strings{"keep/", "keep/list.68k", "snd/", "snd/list.txt",
                                    "snd/out/", "snd/out/quavilist.68k"}));
}

// A pointer list whose write fails is reported and never replaces the earlier
// one: a link to a device that refuses every write (written directly), and a
// file size limit that the new file outgrows (its writes fail with EFBIG:
// instlist ignores SIGXFSZ itself).
TEST_F(InstlistTest, FailedPointerListWriteKeepsTheEarlierOne) {
  struct Case {
    const char* name;
    bool sizeLimit;
  };
  for (const Case& c : {Case{"device", false}, Case{"size limit", true}}) {
    SCOPED_TRACE(c.name);
    if (!c.sizeLimit && !fs::exists("/dev/full")) continue;
    TempDir scene;
    const fs::path pointerList = scene.path() / "snd" / "out" / "quavilist.68k";
    // More entries than the limit lets through; the console text fits.
    std::string list;
    for (int i = 0; i < 300; ++i) list += "nul\n";
    scene.Write("snd/list.txt", list);
    if (c.sizeLimit) {
      scene.Write("snd/out/quavilist.68k", "older");
    } else {
      fs::create_directories(pointerList.parent_path());
      fs::create_symlink("/dev/full", pointerList);
    }
    testing_support::Surroundings surroundings;
    if (c.sizeLimit) surroundings.fileSizeLimit = 8192;
    const ProgramRun run = testing_support::RunInSurroundings(
        scene.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, surroundings);

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err.rfind("instlist: snd\\out\\quavilist.68k: cannot write: ", 0), 0u)
        << run.err;
    EXPECT_EQ(CountLines(run.err), 1u) << run.err;
    if (c.sizeLimit) {
      EXPECT_EQ(scene.Read("snd/out/quavilist.68k"), "older");
    } else {
      EXPECT_TRUE(fs::is_symlink(pointerList));
    }
    EXPECT_EQ(scene.Entries(), (Strings{"snd/", "snd/list.txt", "snd/out/",
                                        "snd/out/quavilist.68k"}));
  }
}
#else
// Ctrl-C while a converter runs that outlasts it ends the converter (two
// seconds on) before instlist ends: once instlist has gone the converter is
// gone too, and the output it would have renamed into place six seconds
// after it started never appears.
TEST_F(InstlistTest, CtrlCEndsTheConverterBeforeInstlistEnds) {
  InstallTools();
  dir.Write("hang-tfi2qfm", "");
  dir.Write("stubborn-tfi2qfm", "");
  dir.Write("snd/list.txt", "tfi a.tfi\n");
  std::chrono::steady_clock::time_point logged;
  const ProgramRun run = testing_support::RunOnOwnConsole(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}, [&] {
        logged = AwaitConverterCalls(1);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      });
  EXPECT_EQ(run.exitStatus, -1) << run.err;  // STATUS_CONTROL_C_EXIT
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  HANDLE converter = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(calls[0].pid));
  if (converter != nullptr) {
    EXPECT_EQ(WaitForSingleObject(converter, 0), WAIT_OBJECT_0);
    CloseHandle(converter);
  }
  const Strings after = dir.Entries();
  std::this_thread::sleep_until(logged + std::chrono::milliseconds(6300));
  EXPECT_EQ(dir.Entries(), after);
  EXPECT_FALSE(dir.Exists("snd/out/a.qfm"));
}
#endif

#ifndef _WIN32
// On a terminal every console line shows as it is written. Here the run
// stalls opening a list that is a FIFO nobody writes yet (as it might on a
// device or a slow network share): the banner and the base directory must
// be on the terminal meanwhile.
TEST_F(InstlistTest, TerminalShowsEachLineWhileTheRunStalls) {
  fs::create_directories(dir.path() / "snd");
  const fs::path list = dir.path() / "snd" / "list.txt";
  ASSERT_EQ(mkfifo(list.c_str(), 0600), 0) << std::strerror(errno);
  int terminal = -1, side = -1;
  ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
  // Raw, so the terminal passes CR LF on as it is.
  termios mode;
  tcgetattr(side, &mode);
  cfmakeraw(&mode);
  tcsetattr(side, TCSANOW, &mode);

  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(side, 1);
    dup2(null, 2);
    close(null);
    close(side);
    close(terminal);
    if (chdir(dir.path().c_str()) == 0) {
      execl(INSTLIST_EXE, INSTLIST_EXE, "snd\\list.txt", "out", "snd",
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(side);

  // Reads what the terminal shows until it holds `expected` or `seconds`
  // pass; false at the end of the output.
  std::string shown;
  const auto readUntil = [&](const std::string& expected, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (shown.find(expected) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd input{terminal, POLLIN, 0};
      if (left.count() <= 0 || poll(&input, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      char buffer[256];
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) return false;  // EIO: the program has ended
      shown.append(buffer, static_cast<size_t>(n));
    }
    return true;
  };
  const std::string start = std::string(kBanner) + "snd\r\n";
  EXPECT_TRUE(readUntil(start, 10)) << testing::PrintToString(shown);

  // Then the list comes, and the run ends as usual.
  int writer = -1;
  for (int i = 0; i < 1000 && writer < 0; ++i) {
    writer = open(list.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(writer, 0) << std::strerror(errno);
  EXPECT_EQ(write(writer, "nul\n", 4), 4);
  close(writer);
  readUntil("\x01", 10);  // everything, up to the end of the output
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(shown, start + "NULL INSTRUMENT...\r\n");
}
#endif

}  // namespace
