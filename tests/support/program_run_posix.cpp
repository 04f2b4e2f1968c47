// POSIX side of the black-box test runner: fork and exec, no shell.
#include "program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// In the child, between fork and exec: puts `path` (opened with `flags`) on
// descriptor `fd`.
bool Redirect(int fd, const fs::path& path, int flags) {
  const int opened = open(path.c_str(), flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) return false;
  // When stdin is closed, opening stdout's file can return 0; dup2 copies it to 1, and this close
  // leaves 0 closed again. If open already returned `fd`, closing it would lose the stream.
  if (opened != fd) close(opened);
  return true;
}

// In the child: gives `fd` its surroundings. Returns false on a failure.
bool SetUpStream(int fd, const fs::path& path, int flags, bool closed,
                 bool brokenPipe) {
  if (closed) {
    close(fd);
    return true;
  }
  if (brokenPipe) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], fd) < 0) return false;
    // With the reading end gone, a write to `fd` raises SIGPIPE, or fails with EPIPE if that
    // signal is ignored.
    close(ends[0]);
    if (ends[1] != fd) close(ends[1]);
    return true;
  }
  return Redirect(fd, path, flags);
}

// Ignored signals and the signal mask both survive exec, so setting them in the child is enough.
// SIG_SETMASK replaces the inherited mask, so an empty blockedSignals unblocks everything.
bool SetUpSignals(const Surroundings& surroundings) {
  for (int sig : surroundings.ignoredSignals) {
    if (signal(sig, SIG_IGN) == SIG_ERR) return false;
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int sig : surroundings.blockedSignals) sigaddset(&blocked, sig);
  return sigprocmask(SIG_SETMASK, &blocked, nullptr) == 0;
}

// Forks, sets up the child's streams, limits, signals, ids and directory, then execs. The parent
// drains the requested pipes before it reaps the child. A setup failure in the child shows up as
// exit status 126 and a failed exec as 127, while a failed pipe or fork throws.
int Start(const fs::path& dir, const std::string& program,
          const std::vector<std::string>& args, const fs::path& inPath,
          const fs::path& outPath, const fs::path& errPath,
          const Surroundings& surroundings, int* endingSignal = nullptr,
          std::string* piped = nullptr, std::string* errPiped = nullptr) {
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if (surroundings.stderrPipe && pipe(errPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (surroundings.stdoutPipe && pipe(outPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argvStrings, which must not change from here until exec. Building
  // the array before the fork keeps allocation out of the child.
  for (auto& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int writing = O_WRONLY | O_CREAT | O_TRUNC;
    const int stdoutFlags =
        surroundings.stdoutAppend ? O_WRONLY | O_APPEND : writing;
    if (surroundings.stderrPipe) {
      close(errPipe[0]);
      // _exit skips the exit handlers and stdio buffers that the child copied from the test
      // process.
      if (dup2(errPipe[1], 2) != 2) _exit(126);
      close(errPipe[1]);
    }
    if (surroundings.stdoutPipe) {
      close(outPipe[0]);
      if (dup2(outPipe[1], 1) != 1) _exit(126);
      close(outPipe[1]);
    }
    // A signal such as SIGQUIT that ends the program leaves no core file.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) _exit(126);
    if (surroundings.fileSizeLimit >= 0) {
      // Zero is a real limit; only a negative value keeps the inherited one. Soft and hard limit
      // are set alike.
      const rlimit limit{static_cast<rlim_t>(surroundings.fileSizeLimit),
                         static_cast<rlim_t>(surroundings.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    // Standard error shares standard output's open file when both name the
    // same path, so their bytes interleave in the order they were written.
    const bool sharedFile = errPath == outPath && !surroundings.stderrClosed &&
                            !surroundings.stdoutClosed &&
                            !surroundings.stdoutBrokenPipe;
    // Streams are set up in order 0, 1, 2, so a stream opened here never
    // lands on a descriptor that is to stay closed.
    if (!SetUpStream(0, inPath, O_RDONLY, surroundings.stdinClosed, false) ||
        !(surroundings.stdoutPipe ||
          SetUpStream(1, outPath, stdoutFlags, surroundings.stdoutClosed,
                      surroundings.stdoutBrokenPipe)) ||
        !(surroundings.stderrPipe ||
          (sharedFile ? dup2(1, 2) == 2
                      : SetUpStream(2, errPath, writing,
                                    surroundings.stderrClosed, false))) ||
        !SetUpSignals(surroundings) ||
        (surroundings.group >= 0 &&
         (setgroups(0, nullptr) != 0 || setgid(surroundings.group) != 0)) ||
        (surroundings.user >= 0 && setuid(surroundings.user) != 0) ||
        chdir(dir.c_str()) != 0) {
      // The first failing step ends the chain here. Groups are changed before the user, because
      // setuid from root gives up the right to change them. chdir comes last, so it runs with the
      // new user's rights, and relative stream paths are resolved in the test's own directory.
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a writing end open, read would never report end of file and the loop
  // below would not finish.
  if (surroundings.stdoutPipe) close(outPipe[1]);
  if (surroundings.stderrPipe) close(errPipe[1]);
  // The child may not have reached exec yet. The pipes are not drained until this returns, so a
  // callback must not wait for a program that could fill one.
  if (surroundings.whileRunning) surroundings.whileRunning(pid);
  // Both pipes are drained together, so neither can fill up and hold the
  // program while the other is read.
  pollfd open[2] = {{surroundings.stdoutPipe ? outPipe[0] : -1, POLLIN, 0},
                    {surroundings.stderrPipe ? errPipe[0] : -1, POLLIN, 0}};
  std::string* sinks[2] = {piped, errPiped};
  while (open[0].fd >= 0 || open[1].fd >= 0) {
    if (poll(open, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up without data also sets revents, and the read then returns 0.
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(open[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        if (sinks[i] != nullptr) sinks[i]->append(buffer, got);
      } else if (got == 0 || errno != EINTR) {
        // poll skips negative descriptors, so the other pipe is still served; the loop ends once
        // both are -1.
        close(open[i].fd);
        open[i].fd = -1;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (endingSignal != nullptr) {
    *endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  // Exit status 3 gives 3; an end by signal 6 gives -1, with 6 in endingSignal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int StartAndWait(const fs::path& dir, const std::string& program,
                 const std::vector<std::string>& args, const fs::path& inPath,
                 const fs::path& outPath, const fs::path& errPath) {
  return Start(dir, program, args, inPath, outPath, errPath, Surroundings{});
}

ProgramRun RunInSurroundings(const fs::path& dir, const std::string& program,
                             const std::vector<std::string>& args,
                             const Surroundings& surroundings) {
  TempDir io;
  const fs::path inPath = io.path() / "stdin";
  const fs::path outPath = io.path() / "stdout";
  const fs::path errPath = io.path() / "stderr";
  WriteFile(inPath, "");
  // Created up front because appending opens without O_CREAT, and because a closed stream creates
  // no file for ReadFile to find. Unless stdoutAppend is set, redirecting to this file truncates
  // it.
  WriteFile(outPath, surroundings.stdoutBefore);
  WriteFile(errPath, "");
  ProgramRun run;
  std::string piped, errPiped;
  run.exitStatus = Start(dir, program, args, inPath, outPath, errPath,
                         surroundings, &run.signal, &piped, &errPiped);
  run.out = surroundings.stdoutPipe ? piped : ReadFile(outPath);
  run.err = surroundings.stderrPipe ? errPiped : ReadFile(errPath);
  return run;
}

}  // namespace testing_support
