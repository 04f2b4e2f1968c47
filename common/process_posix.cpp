// POSIX side of start-up: descriptors 0-2, signal dispositions, and the
// handler that ends the started program (through the ender the starting
// code registers) and removes the guarded temporary files before the run
// ends by the signal that arrived.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "process_platform.h"
#include "started_program.h"
#include "temp_files.h"

namespace common {

namespace {

// The signals that end a run by default and that a user or the system sends
// to stop it: each removes the temporary files first.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                  SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2};

// Set before main by the code that starts programs, in the programs that
// link it; read by the handler only after main has installed it.
void (*startedProgramEnder)() = nullptr;

sigset_t ignoredAtStart;

void EndBySignal(int signal) {
  // The started program first, so that it cannot rename an output into
  // place after the times are given back and the temporary files removed.
  if (startedProgramEnder != nullptr) startedProgramEnder();
  UndoGuardedChanges();
  // The default action, now unblocked, ends the run as the signal would
  // have without the handler: the parent sees the same status.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // only when the default action did not end the run
}

void SetDisposition(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  // One ending signal at a time: a second one waits until the first has
  // removed the files and ended the run.
  if (handler != SIG_IGN && handler != SIG_DFL) {
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  }
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

bool IsIgnored(int signal) {
  struct sigaction now;
  return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// Opens the null device on every closed descriptor from 0 to 2. Returns
// false with the reason in `why` when it cannot.
bool OpenClosedStandardStreams(std::string* why) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open by now, so this one is the lowest free.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      *why = opened < 0 ? std::string("cannot open /dev/null: ") +
                              std::strerror(errno)
                        : "cannot open a missing standard stream";
      return false;
    }
  }
  return true;
}

}  // namespace

void PreparePlatform(const char* program) {
  std::string why;
  if (!OpenClosedStandardStreams(&why)) {
    std::fprintf(stderr, "%s: cannot start: %s\n", program, why.c_str());
    std::exit(1);
  }
  sigemptyset(&ignoredAtStart);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (IsIgnored(signal)) sigaddset(&ignoredAtStart, signal);
  }
  for (int signal : kIgnoredSignals) SetDisposition(signal, SIG_IGN);
  SetDisposition(SIGCHLD, SIG_DFL);
  // A signal ignored by whoever started the program stays ignored, as
  // the program was meant not to be stopped by it.
  for (int signal : kEndingSignals) {
    if (!sigismember(&ignoredAtStart, signal)) SetDisposition(signal, EndBySignal);
  }
}

bool IgnoredAtStart(int signal) {
  return sigismember(&ignoredAtStart, signal) == 1;
}

void RegisterStartedProgramEnder(void (*end)()) { startedProgramEnder = end; }

}  // namespace common
