// Black-box test support: runs a built program in a fresh temporary
// directory and hands back what it did.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testing_support {

struct ProgramRun {
  int exitStatus = -1;  // -1 when the program did not end by itself
  int signal = 0;       // the signal that ended it (POSIX), else 0
  std::string out;      // bytes of standard output
  std::string err;      // bytes of standard error
};

// Starts `program` with `args` (each passed as exactly one argument, no
// shell) in the current directory `dir`, with `input` as its standard input,
// and waits for it.
ProgramRun RunIn(const std::filesystem::path& dir, const std::string& program,
                 const std::vector<std::string>& args,
                 const std::string& input = "");

// Like RunIn, with standard output and standard error sharing one file and
// its position, as on a terminal: `out` holds both streams in the order they
// were written, `err` stays empty.
ProgramRun RunInOneStream(const std::filesystem::path& dir,
                          const std::string& program,
                          const std::vector<std::string>& args);

// The platform part of RunIn: starts `program` with `args` in `dir`, its
// standard streams redirected from / to the given files, waits for it, and
// returns its exit status (-1 when it did not end by itself). When `errPath`
// is `outPath`, standard error shares standard output's open file.
int StartAndWait(const std::filesystem::path& dir, const std::string& program,
                 const std::vector<std::string>& args,
                 const std::filesystem::path& inPath,
                 const std::filesystem::path& outPath,
                 const std::filesystem::path& errPath);

#ifdef _WIN32
// A path that the build hands over, as a Windows program takes it: under
// Wine a Unix path, which the drive Z: (the Unix root) reaches.
std::string BuildPath(std::string path);

// RunIn with `args` in UTF-8 on the wide command line, as a console hands
// on what the user typed: any character reaches the program. (RunIn hands
// the bytes of `args` on in the ANSI code page.)
ProgramRun RunInUnicode(const std::filesystem::path& dir,
                        const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& input = "");

// Starts `program` with `args` in `dir` detached, with no console and no
// standard handles at all (as an IDE or a scheduled task may start it), and
// waits for it. Returns its exit status (-1 when it did not end by itself).
int StartDetachedAndWait(const std::filesystem::path& dir,
                         const std::string& program,
                         const std::vector<std::string>& args);

// Gives this test program a console of its own, which Ctrl-C does not end
// it on (under Wine the console it starts with passes no console events
// on), starts `program` with `args` in `dir` on that console, its standard
// streams files as for RunIn, calls `whileRunning` while it runs and waits
// for it. `whileRunning` can press Ctrl-C for every program on the console:
// GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0).
ProgramRun RunOnOwnConsole(const std::filesystem::path& dir,
                           const std::string& program,
                           const std::vector<std::string>& args,
                           const std::function<void()>& whileRunning);
#endif

#ifndef _WIN32
// What a program may find at its start besides its arguments: standard
// streams closed or a standard output that nobody reads, signals ignored or
// blocked by whoever started it.
struct Surroundings {
  bool stdinClosed = false;
  bool stdoutClosed = false;
  bool stderrClosed = false;
  bool stdoutBrokenPipe = false;  // a pipe whose reading end is closed
  std::vector<int> ignoredSignals;
  std::vector<int> blockedSignals;
  // Standard output a file that already holds `stdoutBefore`, opened to
  // append; or a pipe that the runner reads to its end. `out` then holds
  // everything that reached it.
  bool stdoutAppend = false;
  std::string stdoutBefore;
  bool stdoutPipe = false;
  // Standard error a pipe that the runner reads to its end: no file-size
  // limit cuts what reaches it.
  bool stderrPipe = false;
  long long fileSizeLimit = -1;  // bytes (ulimit -f), -1: as inherited
  // Runs as this user and group (from root), -1: as the test runs.
  int user = -1;
  int group = -1;
  // Called with the program's process id while it runs, before it is waited
  // for (to feed a FIFO, send a signal, look at what it left so far).
  std::function<void(int pid)> whileRunning;
};

// RunIn in such surroundings. A closed or broken stream reads back empty.
// The program writes no core file.
ProgramRun RunInSurroundings(const std::filesystem::path& dir,
                             const std::string& program,
                             const std::vector<std::string>& args,
                             const Surroundings& surroundings);
#endif

// Reads a whole file; throws when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
