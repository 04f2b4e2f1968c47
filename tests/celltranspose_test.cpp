// Black-box tests of celltranspose: the built program run on real files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "program_run.h"
#include "transpose_reference.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

ProgramRun RunCellTranspose(const TempDir& dir, const std::vector<std::string>& args) {
  return RunIn(dir.path(), CELLTRANSPOSE_EXE, args);
}

// A successful run says nothing and exits 0.
void ExpectQuietSuccess(const ProgramRun& run) {
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

std::string RandomBytes(std::size_t count, std::mt19937& rng) {
  std::string bytes(count, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(rng());
  return bytes;
}

// `count` cells, each 32 copies of one letter: 'A', 'B', ...
std::string LetterCells(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += std::string(32, static_cast<char>('A' + i % 26));
  }
  return bytes;
}

TEST(CellTransposeProgram, NewOutputSizeFollowsTheRowsMoved) {
  const struct {
    std::size_t inputBytes, outputBytes;
  } kCases[] = {
      {0, 0},      {1, 416},    {128, 416},  {129, 448},  {256, 448},
      {257, 480},  {384, 480},  {385, 512},  {512, 512},  {513, 928},
      {640, 928},  {641, 960},  {768, 960},  {769, 992},  {896, 992},
      {897, 1024}, {1024, 1024}, {1025, 1440}};
  std::mt19937 rng(1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.inputBytes) + " input bytes");
    TempDir dir;
    const std::string input = RandomBytes(c.inputBytes, rng);
    dir.Write("in.bin", input);
    ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "out.bin"}));
    const std::string output = dir.Read("out.bin");
    EXPECT_EQ(output.size(), c.outputBytes);
    EXPECT_EQ(output, transpose_reference::Expected(input, ""));
    EXPECT_EQ(dir.Read("in.bin"), input);
  }
}

TEST(CellTransposeProgram, IncompleteLastGroupIsPaddedAndLeavesGaps) {
  // Cells A to S; S (cell 18) holds only 24 bytes, cell 19 lies past the end.
  const std::string input = LetterCells(19).substr(0, 600);
  TempDir dir;
  dir.Write("in.bin", input);
  ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "out.bin"}));
  const std::string out = dir.Read("out.bin");
  ASSERT_EQ(out.size(), 928u);
  EXPECT_EQ(out.substr(0, 32), std::string(32, 'A'));
  EXPECT_EQ(out.substr(32, 32), std::string(32, 'E'));   // input cell 4
  EXPECT_EQ(out.substr(128, 32), std::string(32, 'B'));  // input cell 1
  EXPECT_EQ(out.substr(480, 32), std::string(32, 'P'));  // input cell 15
  EXPECT_EQ(out.substr(512, 32), std::string(32, 'Q'));
  EXPECT_EQ(out.substr(544, 96), std::string(96, '\0'));
  EXPECT_EQ(out.substr(640, 32), std::string(32, 'R'));
  EXPECT_EQ(out.substr(672, 96), std::string(96, '\0'));
  EXPECT_EQ(out.substr(768, 24), std::string(24, 'S'));
  EXPECT_EQ(out.substr(792, 136), std::string(136, '\0'));
}

TEST(CellTransposeProgram, ExistingOutputKeepsEveryByteNotWritten) {
  const struct {
    std::size_t inputBytes, existingBytes, outputBytes;
  } kCases[] = {
      {0, 300, 300},      // nothing moved: left as it was
      {512, 800, 800},    // tail past the written group stays
      {600, 1000, 1000},  // gaps inside the last group stay too
      {600, 700, 928},    // extended to the written extent
      {1700, 100, 1984},
  };
  std::mt19937 rng(2);
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.inputBytes) + " bytes over " +
                 std::to_string(c.existingBytes));
    TempDir dir;
    const std::string input = RandomBytes(c.inputBytes, rng);
    const std::string existing = RandomBytes(c.existingBytes, rng);
    dir.Write("in.bin", input);
    dir.Write("out.bin", existing);
    ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "out.bin"}));
    const std::string output = dir.Read("out.bin");
    EXPECT_EQ(output.size(), c.outputBytes);
    EXPECT_EQ(output, transpose_reference::Expected(input, existing));
  }
}

TEST(CellTransposeProgram, WholeGroupsRunTwiceComeBackUnchanged) {
  // Several read blocks long, so block edges are crossed.
  std::mt19937 rng(3);
  const std::string input = RandomBytes((std::size_t{2} << 20) + 3 * 512, rng);
  TempDir dir;
  dir.Write("a.bin", input);
  ExpectQuietSuccess(RunCellTranspose(dir, {"a.bin", "b.bin"}));
  EXPECT_NE(dir.Read("b.bin"), input);
  ExpectQuietSuccess(RunCellTranspose(dir, {"b.bin", "c.bin"}));
  EXPECT_EQ(dir.Read("c.bin"), input);
}

TEST(CellTransposeProgram, SameFileAsInputAndOutputIsTransposedInPlace) {
  std::mt19937 rng(4);
  for (std::size_t size : {std::size_t{1536}, (std::size_t{1} << 20) + 600}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::string input = RandomBytes(size, rng);
    TempDir dir;
    dir.Write("tiles.bin", input);
    ExpectQuietSuccess(RunCellTranspose(dir, {"tiles.bin", "tiles.bin"}));
    EXPECT_EQ(dir.Read("tiles.bin"),
              transpose_reference::Expected(input, input));
  }
}

TEST(CellTransposeProgram, ArgumentsAfterTheSecondAreIgnored) {
  TempDir dir;
  dir.Write("in.bin", LetterCells(4));
  ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "out.bin", "extra.bin"}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.bin", "out.bin"}));
}

TEST(CellTransposeProgram, WrongCommandLineShowsUsageAndTouchesNothing) {
  for (const auto& args : {std::vector<std::string>{},
                           std::vector<std::string>{"in.bin"}}) {
    SCOPED_TRACE(std::to_string(args.size()) + " arguments");
    TempDir dir;
    dir.Write("in.bin", LetterCells(4));
    const ProgramRun run = RunCellTranspose(dir, args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "usage: celltranspose INPUT OUTPUT\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.bin"});
    EXPECT_EQ(dir.Read("in.bin"), LetterCells(4));
  }
}

// --help and --version are options only as the sole argument and only when
// no file has that name; otherwise they are names like any other.
TEST(CellTransposeProgram, OptionNamesAreFileNamesBesideAnotherArgumentOrAFile) {
  TempDir dir;
  dir.Write("--help", LetterCells(4));
  const ProgramRun alone = RunCellTranspose(dir, {"--help"});
  EXPECT_EQ(alone.exitStatus, 2);
  EXPECT_EQ(alone.out, "");
  EXPECT_EQ(alone.err, "usage: celltranspose INPUT OUTPUT\n");

  ExpectQuietSuccess(RunCellTranspose(dir, {"--help", "--version"}));
  EXPECT_EQ(dir.Read("--version"), transpose_reference::Expected(LetterCells(4), ""));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"--help", "--version"}));
}

TEST(CellTransposeProgram, FilesThatCannotBeOpenedAreReportedAndNothingIsCreated) {
  const struct {
    std::string input, output, messageStart, posixWhy;
  } kCases[] = {
      {"missing.bin", "out.bin", "celltranspose: missing.bin: cannot open: ",
       "No such file or directory"},
      {"dir", "out.bin", "celltranspose: dir: cannot open: ", "Is a directory"},
      {"in.bin", "none/out.bin", "celltranspose: none/out.bin: cannot create: ",
       "No such file or directory"},
      {"in.bin", "dir", "celltranspose: dir: cannot create: ", "Is a directory"},
      // Control bytes of a name are escaped: the report stays one line.
      {"a\x1B[2K\nb.bin", "out.bin",
       "celltranspose: a\\x1B[2K\\nb.bin: cannot open: ",
       "No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    TempDir dir;
    dir.Write("in.bin", LetterCells(4));
    fs::create_directory(dir.path() / "dir");
    const ProgramRun run = RunCellTranspose(dir, {c.input, c.output});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(c.messageStart, 0), 0u) << run.err;
#ifndef _WIN32
    EXPECT_EQ(run.err, c.messageStart + c.posixWhy + "\n");
#endif
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dir/", "in.bin"}));
  }
}

TEST(CellTransposeProgram, ReadOnlyInputIsMovedNormally) {
  TempDir dir;
  dir.Write("in.bin", LetterCells(16));
  fs::permissions(dir.path() / "in.bin", fs::perms::owner_read);
  ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "out.bin"}));
  EXPECT_EQ(dir.Read("out.bin"),
            transpose_reference::Expected(LetterCells(16), ""));
  EXPECT_EQ(dir.Read("in.bin"), LetterCells(16));
}

#ifndef _WIN32
TEST(CellTransposeProgram, ReadOnlyOutputIsReportedAndLeftUnchanged) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  dir.Write("in.bin", LetterCells(16));
  dir.Write("out.bin", "kept");
  fs::permissions(dir.path() / "out.bin", fs::perms::owner_read);
  const ProgramRun run = RunCellTranspose(dir, {"in.bin", "out.bin"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "celltranspose: out.bin: cannot open: Permission denied\n");
  EXPECT_EQ(dir.Read("out.bin"), "kept");
}

TEST(CellTransposeProgram, FifoOutputWithoutAReaderWaitsForOne) {
  TempDir dir;
  dir.Write("in.bin", LetterCells(16));
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0666), 0);
  // timeout ends the run that still waits for a reader (exit status 124).
  const ProgramRun run = RunIn(dir.path(), "/usr/bin/timeout",
                               {"1", CELLTRANSPOSE_EXE, "in.bin", "fifo"});
  EXPECT_EQ(run.exitStatus, 124);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_fifo(dir.path() / "fifo"));
}

TEST(CellTransposeProgram, FifoOutputWithAReaderGetsTheCellsInOrder) {
  std::mt19937 rng(5);
  const std::string input = RandomBytes(600, rng);  // ends with gaps
  TempDir dir;
  dir.Write("in.bin", input);
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0666), 0);
  // A reader that does not wait for the writer; the pipe holds all 928
  // bytes until the run has ended.
  const int reader = open((dir.path() / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ExpectQuietSuccess(RunCellTranspose(dir, {"in.bin", "fifo"}));
  std::string got(2048, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(got.size(), 928u);
  EXPECT_TRUE(got == transpose_reference::Expected(input, ""));
}

TEST(CellTransposeProgram, InputThatIsNotARegularFileIsReadToItsEnd) {
  std::mt19937 rng(6);
  // Empty, one incomplete group, and more than a pipe and a read block hold.
  for (std::size_t size : {std::size_t{0}, std::size_t{600},
                           (std::size_t{1} << 20) + 600}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::string input = RandomBytes(size, rng);
    TempDir dir;
    dir.Write("in.bin", input);
    ExpectQuietSuccess(RunIn(dir.path(), "/bin/sh",
                             {"-c", "cat in.bin | \"$0\" /dev/stdin out.bin",
                              CELLTRANSPOSE_EXE}));
    const std::string output = dir.Read("out.bin");
    const std::string expected = transpose_reference::Expected(input, "");
    EXPECT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected);  // not printed: a megabyte
  }
}

TEST(CellTransposeProgram, ReaderThatGoesAwayIsAReportedFailure) {
  std::mt19937 rng(7);
  TempDir dir;
  dir.Write("in.bin", RandomBytes(std::size_t{1} << 20, rng));
  // The reader takes one byte and leaves; the run must report the closed
  // pipe rather than end by SIGPIPE (its status is kept in a file, since
  // the shell gives the pipeline the status of its last command).
  const ProgramRun run = RunIn(
      dir.path(), "/bin/sh",
      {"-c", "{ \"$0\" in.bin /dev/stdout; echo $? >status; } | head -c 1 >/dev/null",
       CELLTRANSPOSE_EXE});
  EXPECT_EQ(dir.Read("status"), "1\n");
  EXPECT_EQ(run.err, "celltranspose: /dev/stdout: cannot write: Broken pipe\n");
}

// A run ended by a signal part-way leaves an earlier output byte for byte as
// it was, also when it is the input itself, and no new file: the result is
// built beside it. One input is a FIFO that is fed past a block and then
// held open; the other a large file, signalled once its new copy grows.
TEST(CellTransposeProgram, SignalPartWayLeavesTheEarlierOutputAsItWas) {
  const std::size_t kBig = std::size_t{32} << 20;
  for (const bool sameFile : {false, true}) {
    SCOPED_TRACE(sameFile ? "input and output one file" : "output of another name");
    std::string older = LetterCells(16);
    while (older.size() < (sameFile ? kBig : 3000)) older += older;
    TempDir dir;
    dir.Write("out.bin", older);
    const std::string fed = LetterCells(std::size_t{3} << 14);  // 1.5 MiB
    if (!sameFile) {
      ASSERT_EQ(mkfifo((dir.path() / "in.bin").c_str(), 0644), 0);
    }
    const std::vector<std::string> before = dir.Entries();
    struct stat start;
    ASSERT_EQ(stat((dir.path() / "out.bin").c_str(), &start), 0);
    testing_support::Surroundings surroundings;
    surroundings.whileRunning = [&](int pid) {
      int feed = -1;
      if (!sameFile) {
        feed = open((dir.path() / "in.bin").c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        ASSERT_EQ(write(feed, fed.data(), fed.size()), static_cast<ssize_t>(fed.size()));
      }
      // Until the output is being written, beside it or over it.
      for (int i = 0; i < 5000; ++i) {
        struct stat now;
        const bool changed =
            stat((dir.path() / "out.bin").c_str(), &now) == 0 &&
            (now.st_mtim.tv_nsec != start.st_mtim.tv_nsec ||
             now.st_mtim.tv_sec != start.st_mtim.tv_sec || now.st_size != start.st_size);
        if (changed || dir.Entries().size() > before.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!sameFile) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, SIGTERM);
      if (feed >= 0) close(feed);
    };
    const ProgramRun run = testing_support::RunInSurroundings(
        dir.path(), CELLTRANSPOSE_EXE, {sameFile ? "out.bin" : "in.bin", "out.bin"},
        surroundings);
    EXPECT_EQ(run.signal, SIGTERM) << run.exitStatus << " " << run.err;
    EXPECT_TRUE(dir.Read("out.bin") == older);  // not printed: large
    EXPECT_EQ(dir.Entries(), before);
  }
}

TEST(CellTransposeProgram, FullDeviceIsReported) {
  TempDir dir;
  dir.Write("in.bin", LetterCells(16));
  const ProgramRun run = RunCellTranspose(dir, {"in.bin", "/dev/full"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "celltranspose: /dev/full: cannot write: No space left on device\n");
}
#endif

}  // namespace
