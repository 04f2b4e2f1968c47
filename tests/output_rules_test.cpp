// One table of output rules, run against every program that writes a file:
// whatever stands at the output's name (nothing, a file, links, a device, a
// FIFO, standard output), whatever limits and signals meet the run, the
// result is the same in every program: the output written, or one clear
// line on standard error and an earlier file untouched; nothing left behind,
// and no death by a signal nobody sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "driver_file_bytes.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;
using Files = std::vector<std::string>;

// 42 bytes of an FM instrument (with `vgi`, the 43 of the other format).
std::string Instrument(bool vgi) {
  std::string bytes = {4, 2};
  if (vgi) bytes.push_back(0x21);
  for (int op = 0; op < 4; ++op) {
    std::string block(10, '\0');
    block[0] = static_cast<char>(op + 1);
    block[1] = 3;
    block[4] = 31;
    bytes += block;
  }
  return bytes;
}

std::string Cells(std::size_t count) {
  std::string cells;
  for (std::size_t i = 0; i < count * 32; ++i) {
    cells += static_cast<char>((i * 7 + i / 32) & 0xFF);
  }
  return cells;
}

// A program that writes a file, and how to make it write one at `output`
// (a path relative to the run's directory, always "out/NAME").
struct Program {
  std::string name;
  std::string exe;
  // Writes the program's input, named after the output's NAME where the
  // program needs that; returns the arguments.
  std::function<std::vector<std::string>(const TempDir&, const std::string& output,
                                         std::string* input)>
      prepare;
  // Files a run leaves besides the output (instlist's pointer list).
  Files extra = {};
};

std::string NameOf(const std::string& output) {
  return output.substr(output.rfind('/') + 1);
}

std::vector<Program> Programs() {
  std::vector<Program> programs;
  const auto simple = [](std::string inputName, std::string bytes,
                         std::vector<std::string> after) {
    return [=](const TempDir& dir, const std::string& output, std::string* input) {
      dir.Write(inputName, bytes);
      *input = inputName;
      std::vector<std::string> args{inputName, output};
      args.insert(args.end(), after.begin(), after.end());
      return args;
    };
  };
  programs.push_back({"instlist", INSTLIST_EXE,
                      [](const TempDir& dir, const std::string& output,
                         std::string* input) {
                        // A copy: the list's qsm line copies ./NAME to out/NAME.
                        *input = NameOf(output);
                        dir.Write(*input,
                                  testing_support::QsmBytes(std::string(2994, 'q')));
                        dir.Write("list.txt", "qsm " + *input + "\n");
                        return std::vector<std::string>{"list.txt", "out", "."};
                      },
                      {"out/quavilist.68k"}});
  programs.push_back({"vgi2qfm", VGI2QFM_EXE, simple("a.vgi", Instrument(true), {})});
  programs.push_back({"tfi2qfm", TFI2QFM_EXE, simple("a.tfi", Instrument(false), {})});
  programs.push_back(
      {"pcm2qsm", PCM2QSM_EXE, simple("a.raw", std::string(5000, '\x40'), {"8000"})});
#ifdef CELLS2PNG_EXE
  programs.push_back({"cells2png", CELLS2PNG_EXE, simple("c.bin", Cells(16), {"4"})});
  programs.push_back({"png2cells", PNG2CELLS_EXE,
                      [](const TempDir& dir, const std::string& output,
                         std::string* input) {
                        dir.Write("c.bin", Cells(16));
                        RunIn(dir.path(), CELLS2PNG_EXE, {"c.bin", "p.png", "4"});
                        fs::remove(dir.path() / "c.bin");
                        *input = "p.png";
                        return std::vector<std::string>{"p.png", output};
                      }});
#endif
  programs.push_back(
      {"celltranspose", CELLTRANSPOSE_EXE, simple("c.bin", Cells(40), {})});
#ifdef INSTPREVIEW_EXE
  // A sample of 5000 samples at 8000 Hz: a WAV file of 27563 samples.
  programs.push_back({"instpreview", INSTPREVIEW_EXE,
                      simple("s.qsm", std::string("\x1F\x40\0\0\x13\x88", 6) +
                                          std::string(5000, '\x40'),
                             {})});
#endif
#ifdef INSTREPORT_EXE
  programs.push_back({"instreport", INSTREPORT_EXE,
                      [](const TempDir& dir, const std::string& output,
                         std::string* input) {
                        *input = "list.txt";
                        dir.Write("list.txt", "nul\nmid theme.mid\n");
                        return std::vector<std::string>{"list.txt", "out", ".", output};
                      }});
#endif
  return programs;
}

// What the program writes to a plain new file: the bytes every other case
// must deliver.
std::string Reference(const Program& program) {
  TempDir dir;
  fs::create_directory(dir.path() / "out");
  std::string input;
  const auto args = program.prepare(dir, "out/ref.bin", &input);
  const ProgramRun run = RunIn(dir.path(), program.exe, args);
  EXPECT_EQ(run.exitStatus, 0) << program.name << ": " << run.err;
  return dir.Read("out/ref.bin");
}

#ifndef _WIN32
// Standard error holds one line per failed output, each "program: …", and
// each holds `reason`.
void ExpectReported(const Program& program, const ProgramRun& run,
                    const std::string& reason) {
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(run.signal, 0);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.back(), '\n');
  std::size_t start = 0;
  int lines = 0;
  while (start < run.err.size()) {
    const std::size_t end = run.err.find('\n', start);
    if (end == std::string::npos) break;  // a cut last line: failed above
    const std::string line = run.err.substr(start, end - start);
    EXPECT_EQ(line.rfind(program.name + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
    start = end + 1;
    ++lines;
  }
  if (program.name != "instlist") {
    EXPECT_EQ(lines, 1) << run.err;
  }
}
#endif

Files WithExtra(Files files, const Program& program) {
  files.insert(files.end(), program.extra.begin(), program.extra.end());
  std::sort(files.begin(), files.end());
  return files;
}

// The same failure reads the same in every program: one line "program:
// FILE: what failed: reason", in the same words, so that one pattern finds
// every program's failures in a build log.
TEST(OutputRules, SameFailureIsReportedInTheSameWordsByEveryProgram) {
#ifdef _WIN32
  const std::string isDirectory = "is a directory";
#else
  const std::string isDirectory = "Is a directory";
#endif
  const std::string missing = "No such file or directory";
  enum class Fault { kMissingInput, kInputIsDirectory, kOutputDirectoryMissing };
  const struct {
    Fault fault;
    std::string words;
  } kCases[] = {
      {Fault::kMissingInput, "cannot open: " + missing},
      {Fault::kInputIsDirectory, "cannot open: " + isDirectory},
      {Fault::kOutputDirectoryMissing, "cannot create: " + missing},
  };
  const std::regex oneForm("[a-z0-9]+: [^:]+: .*");
  std::vector<Program> programs = Programs();
#ifdef INSTDEPS_EXE
  // instdeps writes its dependency file from a list too.
  programs.push_back({"instdeps", INSTDEPS_EXE,
                      [](const TempDir& dir, const std::string& output,
                         std::string* input) {
                        *input = "list.txt";
                        dir.Write("list.txt", "nul\n");
                        return std::vector<std::string>{"list.txt", "out", ".", output};
                      }});
#endif
  for (const Program& program : programs) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(program.name + ": " + c.words);
      TempDir dir;
      fs::create_directory(dir.path() / "out");
      std::string input;
      const bool outputElsewhere = c.fault == Fault::kOutputDirectoryMissing;
      std::vector<std::string> args =
          program.prepare(dir, outputElsewhere ? "none/o.bin" : "out/o.bin", &input);
      // The input is the first argument (instlist's and instreport's list).
      std::string file = args[0];
      if (c.fault != Fault::kOutputDirectoryMissing) {
        fs::remove(dir.path() / file);
        if (c.fault == Fault::kInputIsDirectory) fs::create_directory(dir.path() / file);
      } else if (program.name == "instlist") {
        // instlist makes only the last level of its output directory.
        args[1] = "none\\out";
        file = ".\\none\\out";
      } else {
        file = "none/o.bin";
      }
      const ProgramRun run = RunIn(dir.path(), program.exe, args);
      EXPECT_EQ(run.exitStatus, 1);
      const std::string line = run.err.substr(0, run.err.find('\n'));
      EXPECT_EQ(line.rfind(program.name + ": " + file + ": " + c.words, 0), 0u)
          << run.err;
      for (std::size_t start = 0; start < run.err.size();) {
        const std::size_t end = run.err.find('\n', start);
        ASSERT_NE(end, std::string::npos) << run.err;
        EXPECT_TRUE(std::regex_match(run.err.substr(start, end - start), oneForm))
            << run.err;
        start = end + 1;
      }
    }
  }
}

#ifndef _WIN32
using testing_support::RunInSurroundings;
using testing_support::Surroundings;

// What stands at out/o.bin before the run.
enum class Setup { kNothing, kFile, kLink, kDanglingLink, kLinkChain, kLinkTo, kFifo };

struct Case {
  const char* name;
  Setup setup;
  std::string linkTo;  // kLinkTo: the link's text
  enum { kWritten, kWrittenElsewhere, kSwallowed, kStdout, kReported, kSignalled } result;
  std::string reason;  // kReported: what the line says
};

void Place(const TempDir& dir, const Case& c) {
  const fs::path out = dir.path() / "out" / "o.bin";
  switch (c.setup) {
    case Setup::kNothing:
      break;
    case Setup::kFile:
      dir.Write("out/o.bin", "older");
      fs::permissions(out, fs::perms(0640));
      break;
    case Setup::kLink:
      dir.Write("victim", "older");
      fs::create_symlink("../victim", out);
      break;
    case Setup::kDanglingLink:
      fs::create_symlink("../fresh", out);
      break;
    case Setup::kLinkChain:
      dir.Write("victim", "older");
      fs::create_symlink("l1", out);
      fs::create_symlink("../l2", dir.path() / "out" / "l1");
      fs::create_symlink("victim", dir.path() / "l2");
      break;
    case Setup::kLinkTo:
      fs::create_symlink(c.linkTo, out);
      break;
    case Setup::kFifo:
      mkfifo(out.c_str(), 0644);
      break;
  }
}

// Reads a FIFO to its end.
std::string Drain(const fs::path& fifo) {
  std::string bytes;
  const int fd = open(fifo.c_str(), O_RDONLY);
  char buffer[4096];
  ssize_t got;
  while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  if (fd >= 0) close(fd);
  return bytes;
}

bool StillRunning(int pid) {
  int status;
  return waitpid(pid, &status, WNOHANG) == 0;
}

TEST(OutputRules, EveryProgramMeetsEveryOutputTheSameWay) {
  const Case kCases[] = {
      {"new name", Setup::kNothing, "", Case::kWritten, ""},
      {"existing file, replaced keeping its permissions", Setup::kFile, "", Case::kWritten, ""},
      {"link", Setup::kLink, "", Case::kWrittenElsewhere, ""},
      {"dangling link", Setup::kDanglingLink, "", Case::kWrittenElsewhere, ""},
      {"link chain", Setup::kLinkChain, "", Case::kWrittenElsewhere, ""},
      {"device", Setup::kLinkTo, "/dev/null", Case::kSwallowed, ""},
      {"full device", Setup::kLinkTo, "/dev/full", Case::kReported, "No space left on device"},
      {"FIFO with a reader", Setup::kFifo, "", Case::kStdout, ""},
      {"FIFO whose reader comes late", Setup::kFifo, "", Case::kStdout, ""},
      {"/dev/stdout onto a pipe", Setup::kLinkTo, "/dev/stdout", Case::kStdout, ""},
      {"/dev/stdout onto a file opened to append", Setup::kLinkTo, "/dev/stdout", Case::kStdout, ""},
      {"/proc/self/fd/1 onto a pipe", Setup::kLinkTo, "/proc/self/fd/1", Case::kStdout, ""},
      {"file-size limit", Setup::kFile, "", Case::kReported, "File too large"},
      {"standard streams closed", Setup::kNothing, "", Case::kWritten, ""},
  };
  for (const Program& program : Programs()) {
    const std::string reference = Reference(program);
    for (const Case& c : kCases) {
      SCOPED_TRACE(program.name + ": " + c.name);
      const std::string name = c.name;
      TempDir dir;
      fs::create_directory(dir.path() / "out");
      std::string input;
      const auto args = program.prepare(dir, "out/o.bin", &input);
      Place(dir, c);
      const Files before = dir.Entries();

      Surroundings surroundings;
      std::string drained;
      if (c.setup == Setup::kFifo) {
        const fs::path fifo = dir.path() / "out" / "o.bin";
        const bool late = name.find("late") != std::string::npos;
        surroundings.whileRunning = [&, fifo, late](int pid) {
          if (late) {
            // The program waits for its reader, as `cat > fifo` does.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(StillRunning(pid));
          }
          drained = Drain(fifo);
        };
      }
      if (name.find("onto a pipe") != std::string::npos) surroundings.stdoutPipe = true;
      if (name.find("append") != std::string::npos) {
        surroundings.stdoutAppend = true;
        surroundings.stdoutBefore = "HEAD";
      }
      if (name == "file-size limit") {
        surroundings.fileSizeLimit = 10;
        surroundings.stderrPipe = true;  // the limit must not cut the report
        surroundings.stdoutPipe = true;  // the console is no file here
      }
      if (name == "standard streams closed") {
        surroundings.stdinClosed = surroundings.stdoutClosed = surroundings.stderrClosed = true;
      }
      const ProgramRun run = RunInSurroundings(dir.path(), program.exe, args, surroundings);

      switch (c.result) {
        case Case::kWritten: {
          EXPECT_EQ(run.exitStatus, 0) << run.err;
          EXPECT_EQ(dir.Read("out/o.bin"), reference);
          Files after = before;
          if (c.setup == Setup::kNothing) after.push_back("out/o.bin");
          EXPECT_EQ(dir.Entries(), WithExtra(after, program));
          if (c.setup == Setup::kFile) {
            EXPECT_EQ(fs::status(dir.path() / "out/o.bin").permissions(), fs::perms(0640));
          }
          break;
        }
        case Case::kWrittenElsewhere: {
          EXPECT_EQ(run.exitStatus, 0) << run.err;
          const std::string target = c.setup == Setup::kDanglingLink ? "fresh" : "victim";
          EXPECT_EQ(dir.Read(target), reference);
          EXPECT_TRUE(fs::is_symlink(dir.path() / "out/o.bin"));
          Files after = before;
          if (c.setup == Setup::kDanglingLink) after.push_back("fresh");
          EXPECT_EQ(dir.Entries(), WithExtra(after, program));
          break;
        }
        case Case::kSwallowed:
          EXPECT_EQ(run.exitStatus, 0) << run.err;
          EXPECT_EQ(dir.Entries(), WithExtra(before, program));
          break;
        case Case::kStdout: {
          EXPECT_EQ(run.exitStatus, 0) << run.err;
          EXPECT_EQ(run.signal, 0);
          const std::string got = c.setup == Setup::kFifo ? drained : run.out;
          const std::string head = surroundings.stdoutAppend ? "HEAD" : "";
          if (program.name == "instlist" && c.setup != Setup::kFifo) {
            // Its console lines share standard output.
            EXPECT_EQ(got.rfind(head, 0), 0u);
            EXPECT_NE(got.find(reference), std::string::npos);
          } else {
            EXPECT_EQ(got, head + reference);
          }
          EXPECT_EQ(dir.Entries(), WithExtra(before, program));
          break;
        }
        case Case::kReported:
          ExpectReported(program, run, c.reason);
          if (c.setup == Setup::kFile) {
            EXPECT_EQ(dir.Read("out/o.bin"), "older");
          }
          EXPECT_EQ(dir.Entries(),
                    program.name == "instlist" && name == "file-size limit"
                        ? before  // no pointer list either: it did not fit
                        : WithExtra(before, program));
          break;
        case Case::kSignalled:
          break;
      }
    }
  }
}

// A long name is valid up to the system's limit on one name, whatever the
// temporary name beside it needs.
TEST(OutputRules, NameOf250BytesIsWritten) {
  const std::string name(250, 'n');
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    std::string input;
    const auto args = program.prepare(dir, "out/" + name, &input);
    Files after = dir.Entries();
    after.push_back("out/" + name);
    const ProgramRun run = RunIn(dir.path(), program.exe, args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.Entries(), WithExtra(after, program));
  }
}

// A signal that a user or the system sends while the output is being
// written ends the run by that signal, with an earlier file as it was and no
// temporary file left. The input is a FIFO fed in part, so the run is
// caught in the middle. One test per signal, as each case waits a while.
class SignalMidWrite : public testing::TestWithParam<int> {};

TEST_P(SignalMidWrite, EndsTheRunAndLeavesNothing) {
  const int signal = GetParam();
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name + ": " + strsignal(signal));
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    std::string input;
    const auto args = program.prepare(dir, "out/o.bin", &input);
    dir.Write("out/o.bin", "older");
    const std::string bytes = dir.Read(input);
    fs::remove(dir.path() / input);
    mkfifo((dir.path() / input).c_str(), 0644);
    const Files before = dir.Entries();

    Surroundings surroundings;
    surroundings.whileRunning = [&](int pid) {
      const int fd = open((dir.path() / input).c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      const ssize_t half = static_cast<ssize_t>(bytes.size() / 2);
      EXPECT_EQ(write(fd, bytes.data(), half), half);
      // Until the program has read what there is and waits for more, with
      // its temporary file there where it makes one first.
      for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (dir.Entries().size() > before.size() + program.extra.size()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      close(fd);
    };
    const ProgramRun run = RunInSurroundings(dir.path(), program.exe, args, surroundings);
    EXPECT_EQ(run.signal, signal) << run.exitStatus << " " << run.err;
    EXPECT_EQ(dir.Read("out/o.bin"), "older");
    EXPECT_EQ(dir.Entries(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(OutputRules, SignalMidWrite,
                         testing::Values(SIGINT, SIGTERM, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

constexpr int kNobody = 65534;

// A directory that takes no new file: an output there that can itself be
// written is written in place; when neither can, the line says so. A
// replaced file keeps its owner and group where the system allows it.
TEST(OutputRules, DirectoryThatTakesNoNewFileAndOwnersOfReplacedFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const struct {
    const char* name;
    fs::perms outMode;
    bool exists;
    int owner;  // of out/o.bin
    std::string reason;  // "" when written
  } kCases[] = {
      {"writable file in a read-only directory", fs::perms(0555), true, kNobody, ""},
      {"another user's writable file in a sticky directory", fs::perms(01777), true, 0, ""},
      {"read-only file in a read-only directory", fs::perms(0555), true, 0,
       "neither the file nor its directory takes it: Permission denied"},
      {"new name in a read-only directory", fs::perms(0555), false, 0,
       "its directory takes no new file: Permission denied"},
  };
  for (const Program& program : Programs()) {
    const std::string reference = Reference(program);
    for (const auto& c : kCases) {
      SCOPED_TRACE(program.name + ": " + c.name);
      TempDir dir;
      fs::permissions(dir.path(), fs::perms(0755));
      fs::create_directory(dir.path() / "out");
      std::string input;
      const auto args = program.prepare(dir, "out/o.bin", &input);
      Files outputs = program.extra;  // made writable for the user: only o.bin counts
      if (c.exists) outputs.push_back("out/o.bin");
      for (const std::string& output : outputs) {
        dir.Write(output, "older");
        fs::permissions(dir.path() / output, fs::perms(0644));
        const int owner = output == "out/o.bin" ? c.owner : kNobody;
        ASSERT_EQ(chown((dir.path() / output).c_str(), owner, owner), 0);
      }
      if (c.owner == 0 && c.reason.empty()) {
        fs::permissions(dir.path() / "out/o.bin", fs::perms(0666));
      }
      fs::permissions(dir.path() / "out", c.outMode);
      const Files before = dir.Entries();
      Surroundings surroundings;
      surroundings.user = surroundings.group = kNobody;
      const ProgramRun run = RunInSurroundings(dir.path(), program.exe, args, surroundings);
      fs::permissions(dir.path() / "out", fs::perms(0755));
      EXPECT_EQ(dir.Entries(), before);
      if (c.reason.empty()) {
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(dir.Read("out/o.bin"), reference);
      } else {
        // celltranspose refuses an output it may not write before it
        // starts, on opening it, as it always has.
        const bool refusedFirst = program.name == "celltranspose" && c.exists;
        ExpectReported(program, run,
                       refusedFirst ? "out/o.bin: cannot open: Permission denied"
                                    : c.reason);
        if (c.exists) {
          EXPECT_EQ(dir.Read("out/o.bin"), "older");
        }
      }
    }

    SCOPED_TRACE(program.name + ": owner and group of a replaced file");
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    std::string input;
    const auto args = program.prepare(dir, "out/o.bin", &input);
    dir.Write("out/o.bin", "older");
    ASSERT_EQ(chown((dir.path() / "out/o.bin").c_str(), kNobody, kNobody), 0);
    fs::permissions(dir.path() / "out/o.bin", fs::perms(0640));
    const ProgramRun run = RunIn(dir.path(), program.exe, args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    struct stat info;
    ASSERT_EQ(stat((dir.path() / "out/o.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, static_cast<uid_t>(kNobody));
    EXPECT_EQ(info.st_gid, static_cast<gid_t>(kNobody));
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Read("out/o.bin"), reference);
  }
}

// A 64 KiB tmpfs mounted at `mountPoint` while the object lives, so a test
// can fill a real device. `skip` says why when it cannot be mounted.
class SmallDevice {
 public:
  explicit SmallDevice(const fs::path& mountPoint) : mountPoint_(mountPoint) {
    if (geteuid() != 0) {
      skip = "mounting a small file system needs root";
      return;
    }
    fs::create_directories(mountPoint);
    const ProgramRun mount =
        RunIn(mountPoint, "/bin/sh", {"-c", "mount -t tmpfs -o size=64k tmpfs ."});
    if (mount.exitStatus != 0) {
      skip = "cannot mount a tmpfs here: " + mount.err;
      return;
    }
    mounted_ = true;
  }
  ~SmallDevice() {
    if (mounted_) RunIn(mountPoint_.parent_path(), "/bin/umount", {mountPoint_.string()});
  }
  SmallDevice(const SmallDevice&) = delete;
  SmallDevice& operator=(const SmallDevice&) = delete;

  // Fills the device with a file `name` until `freeBytes` (whole pages) are
  // left.
  void LeaveFree(const std::string& name, std::uint64_t freeBytes) const {
    struct statvfs info;
    ASSERT_EQ(statvfs(mountPoint_.c_str(), &info), 0);
    const std::uint64_t free = info.f_bavail * info.f_frsize;
    ASSERT_GE(free, freeBytes);
    std::FILE* file = std::fopen((mountPoint_ / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string filler(free - freeBytes, 'f');
    std::fwrite(filler.data(), 1, filler.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
  }

  std::string skip;

 private:
  fs::path mountPoint_;
  bool mounted_ = false;
};

constexpr std::uint64_t kPage = 4096;

std::uint64_t Pages(std::uint64_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// A full device never costs an earlier file: where no new file can be made
// beside it (a directory that takes none, or a sticky directory where
// another user's file cannot be replaced) it is written in place only once
// its space is there, else it stays as it was and the reason is the full
// device. A larger output over a smaller file fails for want of space the
// same way where it is replaced.
TEST(OutputRules, FullDeviceLeavesTheEarlierFileAsItWas) {
  const std::string older(10000, 'o');  // three pages
  const struct {
    const char* name;
    fs::perms outMode;
    int owner;   // of out/o.bin
    int runAs;   // -1: root
    bool sticky; // the new file is complete beside it before it fails
  } kCases[] = {
      {"own file in a directory that takes no new file", fs::perms(0555), kNobody,
       kNobody, false},
      {"another user's file in a sticky directory", fs::perms(01777), 0, kNobody, true},
      {"file replaced on a device too full for the new one", fs::perms(0755), 0, -1,
       false},
  };
  const struct {
    const char* name;
    std::string exe;
    std::string inputName;
    std::string input;
    std::vector<std::string> after;
  } kPrograms[] = {
      {"pcm2qsm", PCM2QSM_EXE, "a.raw", std::string(22000, '\x40'), {"8000"}},
      {"celltranspose", CELLTRANSPOSE_EXE, "c.bin", Cells(32 * 24), {}},
  };
  for (const auto& program : kPrograms) {
    std::string reference;
    {
      TempDir dir;
      dir.Write(program.inputName, program.input);
      std::vector<std::string> args{program.inputName, "ref.bin"};
      args.insert(args.end(), program.after.begin(), program.after.end());
      ASSERT_EQ(RunIn(dir.path(), program.exe, args).exitStatus, 0);
      reference = dir.Read("ref.bin");
      ASSERT_GE(Pages(reference.size()), Pages(older.size()) + 2 * kPage)
          << program.name;
    }
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(program.name) + ": " + c.name);
      TempDir dir;
      fs::permissions(dir.path(), fs::perms(0755));
      dir.Write(program.inputName, program.input);
      const SmallDevice device(dir.path() / "out");
      if (!device.skip.empty()) GTEST_SKIP() << device.skip;
      dir.Write("out/o.bin", older);
      ASSERT_EQ(chown((dir.path() / "out/o.bin").c_str(), c.owner, c.owner), 0);
      fs::permissions(dir.path() / "out/o.bin", fs::perms(0666));
      // In place: one page short of the new length. Beside it: room for the
      // new file (and, in a sticky directory, one page short of its copy).
      const std::uint64_t inPlace = Pages(reference.size()) - Pages(older.size());
      device.LeaveFree("filler", c.outMode == fs::perms(0555) ? inPlace - kPage
                                 : c.sticky ? Pages(reference.size()) + inPlace - kPage
                                            : Pages(reference.size()) - kPage);
      fs::permissions(dir.path() / "out", c.outMode);
      const Files before = dir.Entries();
      Surroundings surroundings;
      surroundings.user = surroundings.group = c.runAs;
      std::vector<std::string> args{program.inputName, "out/o.bin"};
      args.insert(args.end(), program.after.begin(), program.after.end());
      const ProgramRun run = RunInSurroundings(dir.path(), program.exe, args, surroundings);
      fs::permissions(dir.path() / "out", fs::perms(0755));
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
      EXPECT_TRUE(dir.Read("out/o.bin") == older) << dir.Read("out/o.bin").size();
      EXPECT_EQ(dir.Entries(), before);
    }
  }
}

// An environment variable set while the object lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool hadOld_ = false;
  std::string old_;
};

// A program that writes out/o.bin from one input, for the in-place scenes.
struct InPlaceProgram {
  const char* name;
  std::string exe;
  std::string inputName;
  std::vector<std::string> after;  // arguments after the output
};

const InPlaceProgram kInPlacePrograms[] = {
    {"pcm2qsm", PCM2QSM_EXE, "a.raw", {"8000"}},
    {"celltranspose", CELLTRANSPOSE_EXE, "c.bin", {}},
};

// A scene in which out/o.bin, holding `older`, can only be written over in
// place by the user nobody: its directory takes no new file (`sticky`
// false: the file is nobody's), or it is sticky and the file root's, so the
// new file made beside it cannot take its name. The scratch directory is
// tmp/ inside the scene, so a scratch file left behind shows.
struct InPlaceScene {
  InPlaceScene(const InPlaceProgram& program, const std::string& input,
               const std::string& older, bool sticky)
      : scratch("TMPDIR", (dir.path() / "tmp").string()) {
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(dir.path() / "tmp");
    fs::permissions(dir.path() / "tmp", fs::perms(0777));
    fs::create_directory(dir.path() / "out");
    dir.Write(program.inputName, input);
    dir.Write("out/o.bin", older);
    const int owner = sticky ? 0 : kNobody;
    EXPECT_EQ(chown((dir.path() / "out/o.bin").c_str(), owner, owner), 0);
    fs::permissions(dir.path() / "out/o.bin", fs::perms(0666));
    fs::permissions(dir.path() / "out", sticky ? fs::perms(01777) : fs::perms(0555));
    args = {program.inputName, "out/o.bin"};
    args.insert(args.end(), program.after.begin(), program.after.end());
    before = dir.Entries();
  }
  ~InPlaceScene() { fs::permissions(dir.path() / "out", fs::perms(0755)); }

  ProgramRun Run(const std::string& exe, Surroundings surroundings = {}) const {
    surroundings.user = surroundings.group = kNobody;
    return RunInSurroundings(dir.path(), exe, args, surroundings);
  }

  TempDir dir;
  ScopedVariable scratch;
  std::vector<std::string> args;
  Files before;
};

// A file-size limit (ulimit -f) below the new length stops a write in place
// before the file's first byte changes: the earlier file stays whole and the
// reason is the system's "File too large".
TEST(OutputRules, FileSizeLimitStopsAWriteInPlaceBeforeAnyByteChanges) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const std::string input = Cells(300000 / 32);  // 300,000 bytes
  const std::string older(102400, 'o');
  for (const InPlaceProgram& program : kInPlacePrograms) {
    SCOPED_TRACE(program.name);
    const InPlaceScene scene(program, input, older, false);
    Surroundings surroundings;
    surroundings.fileSizeLimit = 204800;
    surroundings.stderrPipe = true;
    const ProgramRun run = scene.Run(program.exe, surroundings);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_TRUE(scene.dir.Read("out/o.bin") == older)
        << scene.dir.Read("out/o.bin").size() << " bytes";
    EXPECT_EQ(scene.dir.Entries(), scene.before);
  }
}

// What the fault-injection library reported for a run: the number of calls
// it counted, and the call it failed ("" when none).
struct FaultReport {
  long calls = -1;
  std::string fault;
};

FaultReport ReadFaultReport(const fs::path& path) {
  FaultReport report;
  std::string text = fs::exists(path) ? testing_support::ReadFile(path) : "";
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.rfind("calls ", 0) == 0) report.calls = std::stol(line.substr(6));
    if (line.rfind("fault ", 0) == 0) report.fault = line.substr(line.find(' ', 6) + 1);
    start = end + 1;
  }
  return report;
}

// Every call of a run that writes over a file in place, failed in turn (an
// I/O error or a full device part-way through the copy among them): the run
// either succeeds with the new bytes or fails with the earlier file exactly
// as it was (or, failing once the new bytes are whole, those), and leaves no file behind (unless the failed call was that
// file's removal). The earlier file is the longer one, so a new one cut
// short or written over it part-way both show.
TEST(OutputRules, FailedCallWhileWritingInPlaceKeepsTheEarlierFile) {
#ifndef FAULT_INJECT_LIBRARY
  GTEST_SKIP() << "no fault-injection library in this build";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const std::string input = Cells(70016 / 32);  // two copy buffers' worth
  const std::string older(100000, 'o');
  TempDir reports;
  fs::permissions(reports.path(), fs::perms(0777));
  const fs::path reportPath = reports.path() / "report";
  const char* asan = std::getenv("ASAN_OPTIONS");
  const ScopedVariable sanitizer(
      "ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") +
                          ":verify_asan_link_order=0:detect_leaks=0");
  for (const InPlaceProgram& program : kInPlacePrograms) {
    for (const bool sticky : {false, true}) {
      std::string reference;  // what the run without a fault leaves
      SCOPED_TRACE(std::string(program.name) +
                   (sticky ? ": sticky directory" : ": directory that takes no new file"));
      for (long n = 0;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " fails");
        const InPlaceScene scene(program, input, older, sticky);
        fs::remove(reportPath);
        ProgramRun run;
        {
          const ScopedVariable preload("LD_PRELOAD", FAULT_INJECT_LIBRARY);
          const ScopedVariable at("QUAVI_FAULT_AT", std::to_string(n));
          const ScopedVariable report("QUAVI_FAULT_REPORT", reportPath.string());
          Surroundings surroundings;
          surroundings.stderrPipe = true;
          run = scene.Run(program.exe, surroundings);
        }
        const FaultReport report = ReadFaultReport(reportPath);
        ASSERT_GE(report.calls, 0) << "the run did not exit: " << run.err;
        SCOPED_TRACE("failed: " + report.fault);
        const std::string now = scene.dir.Read("out/o.bin");
        if (n == 0) {
          ASSERT_EQ(run.exitStatus, 0) << run.err;
          ASSERT_NE(now, older);
          reference = now;
        } else if (run.exitStatus == 0) {
          EXPECT_TRUE(now == reference) << now.size() << " bytes";
        } else {
          // A failure reported once the new bytes are whole (closing the
          // file) may leave them.
          EXPECT_EQ(run.exitStatus, 1) << run.err;
          EXPECT_TRUE(now == older || now == reference)
              << now.size() << " bytes: " << run.err;
        }
        if (report.fault.rfind("unlink", 0) != 0) {
          EXPECT_EQ(scene.dir.Entries(), scene.before) << run.err;
        }
        if (n > 0 && report.fault.empty()) break;  // past the last call
        if (testing::Test::HasFailure()) return;   // one scene's story is enough
      }
    }
  }
#endif
}

// An output written in place takes memory of a few buffers, whatever its
// length: under an address-space limit well below it, it is written whole.
TEST(OutputRules, WriteInPlaceKeepsMemoryBounded) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  constexpr std::uint64_t kLimit = std::uint64_t{16} << 20;
  const std::string limit = "--as=" + std::to_string(kLimit);
  for (const InPlaceProgram& program : kInPlacePrograms) {
    SCOPED_TRACE(program.name);
    // A tiny output shows whether the program runs under the limit at all.
    {
      TempDir dir;
      dir.Write(program.inputName, Cells(4));
      std::vector<std::string> args{limit, program.exe, program.inputName, "o.bin"};
      args.insert(args.end(), program.after.begin(), program.after.end());
      const ProgramRun run = RunIn(dir.path(), "/usr/bin/prlimit", args);
      if (run.exitStatus != 0) {
        GTEST_SKIP() << "the program does not run within " << kLimit
                     << " bytes of address space here (a sanitizer build?): "
                     << run.err;
      }
    }
    const InPlaceScene scene(program, "", std::string(1000, 'o'), false);
    fs::resize_file(scene.dir.path() / program.inputName, 2 * kLimit);  // zeros
    std::vector<std::string> args = scene.args;
    args.insert(args.begin(), {limit, program.exe});
    Surroundings surroundings;
    surroundings.user = surroundings.group = kNobody;
    const ProgramRun run =
        RunInSurroundings(scene.dir.path(), "/usr/bin/prlimit", args, surroundings);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GE(fs::file_size(scene.dir.path() / "out/o.bin"), 2 * kLimit);
  }
}

#else  // Windows: no links, FIFOs or signals to speak of.

TEST(OutputRules, EveryProgramMeetsEveryOutputTheSameWay) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const std::string reference = Reference(program);
    for (bool existing : {false, true}) {
      TempDir dir;
      fs::create_directory(dir.path() / "out");
      std::string input;
      const auto args = program.prepare(dir, "out/o.bin", &input);
      if (existing) dir.Write("out/o.bin", "older");
      Files before = dir.Entries();
      const ProgramRun run = RunIn(dir.path(), program.exe, args);
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(dir.Read("out/o.bin"), reference);
      if (!existing) before.push_back("out/o.bin");
      EXPECT_EQ(dir.Entries(), WithExtra(before, program));
    }
  }
}

// Standard error is the one line "program: …" that holds `reason`.
void ExpectOneLine(const Program& program, const ProgramRun& run,
                   const std::string& reason) {
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(run.err.rfind(program.name + ": ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

// A name that Windows keeps for a device is refused as an output, whatever
// its case, extension or trailing dots, before anything is opened: nothing
// is written, nothing is left.
TEST(OutputRules, DeviceNamesAreRefusedAsOutputs) {
  for (const Program& program : Programs()) {
    if (program.name == "instlist") continue;  // see the Windows instlist tests
    SCOPED_TRACE(program.name);
    for (const char* output : {"NUL", "out/nul.x.bin", "out/Nul .bin. "}) {
      SCOPED_TRACE(output);
      TempDir dir;
      fs::create_directory(dir.path() / "out");
      std::string input;
      const auto args = program.prepare(dir, output, &input);
      const Files before = dir.Entries();
      const ProgramRun run = RunIn(dir.path(), program.exe, args);
      ExpectOneLine(program, run, "names the device NUL, not a file");
      EXPECT_EQ(dir.Entries(), before);
    }
  }
}

// A directory at the output's name is said to be one, and stays as it was.
TEST(OutputRules, DirectoryAsOutputIsSaidToBeOne) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    dir.Write("out/o.bin/kept", "kept");
    std::string input;
    const auto args = program.prepare(dir, "out/o.bin", &input);
    Files before = dir.Entries();
    const ProgramRun run = RunIn(dir.path(), program.exe, args);
    ExpectOneLine(program, run, "is a directory");
    EXPECT_EQ(dir.Read("out/o.bin/kept"), "kept");
    if (program.name == "instlist") before.push_back("out/quavilist.68k");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(dir.Entries(), before);
  }
}

// Another program holding the output open (an editor, a virus scanner) is
// waited for a moment; when it lets go in that time the output is written,
// else the line says the file is in use and the file is left as it was.
TEST(OutputRules, OutputInUseIsWaitedForThenSaidToBeInUse) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const std::string reference = Reference(program);
    for (bool letGo : {false, true}) {
      SCOPED_TRACE(letGo ? "let go after 300 ms" : "held");
      TempDir dir;
      dir.Write("out/o.bin", "older");
      std::string input;
      const auto args = program.prepare(dir, "out/o.bin", &input);
      // Shares reading alone, as an editor does.
      HANDLE held = CreateFileA((dir.path() / "out" / "o.bin").string().c_str(),
                                GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      std::thread release;
      if (letGo) {
        release = std::thread([held] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          CloseHandle(held);
        });
      }
      const ProgramRun run = RunIn(dir.path(), program.exe, args);
      if (letGo) {
        release.join();
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(dir.Read("out/o.bin"), reference);
      } else {
        CloseHandle(held);
        ExpectOneLine(program, run, "o.bin");
        EXPECT_NE(run.err.find("is in use by another program"), std::string::npos)
            << run.err;
        EXPECT_EQ(dir.Read("out/o.bin"), "older");
      }
      Files entries = dir.Entries();
      EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const std::string& e) {
        return e.size() > 5 && e.compare(e.size() - 5, 5, ".part") == 0;
      })) << "a temporary file is left";
    }
  }
}

// Holds `path` open without sharing it at all, as a program that locks the
// file it works on does; closes it when it goes.
class HeldFile {
 public:
  explicit HeldFile(const fs::path& path)
      : handle_(CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (held()) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// An input that another program holds open is said to be in use, as an
// output is, in place of the runtime's bare "Permission denied"; nothing
// is written.
TEST(OutputRules, InputInUseIsSaidToBeInUse) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    std::string input;
    const auto args = program.prepare(dir, "out/o.bin", &input);
    Files before = dir.Entries();
    const HeldFile held(dir.path() / input);
    ASSERT_TRUE(held.held());
    const ProgramRun run = RunIn(dir.path(), program.exe, args);
    ExpectOneLine(program, run, input);
    EXPECT_NE(run.err.find("is in use by another program (close it there, then run again)"),
              std::string::npos)
        << run.err;
    if (program.name == "instlist") before.push_back("out/quavilist.68k");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(dir.Entries(), before);
  }
}

// The same through instlist: a converter it starts says so of its input.
TEST(OutputRules, InputInUseIsSaidToBeInUseByAConverterThatInstlistStarts) {
  TempDir dir;
  fs::create_directory(dir.path() / "tool");
  fs::copy_file(testing_support::BuildPath(VGI2QFM_EXE),
                dir.path() / "tool" / "vgi2qfm.exe");
  dir.Write("a.vgi", Instrument(true));
  dir.Write("list.txt", "vgi a.vgi\n");
  const HeldFile held(dir.path() / "a.vgi");
  ASSERT_TRUE(held.held());
  const ProgramRun run = RunIn(dir.path(), INSTLIST_EXE, {"list.txt", "out", "."});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(run.err.rfind("vgi2qfm: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("a.vgi: cannot open: is in use by another program"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(dir.Exists("out/a.qfm"));
}
#endif

}  // namespace
