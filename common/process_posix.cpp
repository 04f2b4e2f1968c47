// POSIX side of start-up: descriptors 0-2, signal dispositions, and the
// handler that ends the started program and removes the guarded temporary
// files before the run ends by the signal that arrived.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "process_platform.h"
#include "started_program.h"
#include "temp_files.h"

extern char** environ;

namespace common {

namespace {

// The signals that end a run by default and that a user or the system sends
// to stop it: each removes the temporary files first.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                  SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2};

// Ignored while the program runs: their failures come back from the write
// that met them, with their reason.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

sigset_t ignoredAtStart;

// The program started by StartWatchedProgram and not yet collected, 0 when
// none: read by the signal handler, so lock-free.
std::atomic<pid_t> watchedProgram{0};
static_assert(std::atomic<pid_t>::is_always_lock_free,
              "the handler reads it in a signal handler");

// How long a started program has to end on SIGTERM, in steps of 10 ms,
// before SIGKILL ends it: our converters end at once, removing their own
// temporary files; one that ignores SIGTERM does not hold the run for long.
constexpr int kGraceSteps = 200;

// Ends the watched program, if there is one, and collects it: after this
// nothing it does can change a file. Only what is safe in a signal handler.
void EndWatchedProgram() {
  const pid_t pid = watchedProgram.exchange(0);
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status;
  for (int step = 0; step < kGraceSteps; ++step) {
    const pid_t found = waitpid(pid, &status, WNOHANG);
    if (found == pid || (found < 0 && errno != EINTR)) return;
    poll(nullptr, 0, 10);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void EndBySignal(int signal) {
  // The started program first, so that it cannot rename an output into
  // place after the times are given back and the temporary files removed.
  EndWatchedProgram();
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

void SetSignalsOfStartedProgram(posix_spawnattr_t* attributes) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGCHLD);
  for (int signal : kIgnoredSignals) {
    if (!IgnoredAtStart(signal)) sigaddset(&signals, signal);
  }
  posix_spawnattr_setsigdefault(attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(attributes, &signals);
  short flags = 0;
  posix_spawnattr_getflags(attributes, &flags);
  posix_spawnattr_setflags(attributes,
                           flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

int StartWatchedProgram(pid_t* pid, const char* path, char* const argv[],
                        const posix_spawnattr_t* attributes) {
  // A signal that arrives before the id is stored waits until it is; the
  // new program gets its own signal mask from `attributes`.
  SignalsHeld held;
  const int error = posix_spawn(pid, path, nullptr, attributes, argv, environ);
  if (error == 0) watchedProgram.store(*pid);
  return error;
}

int WaitForWatchedProgram(pid_t pid, int* status) {
  // WNOWAIT leaves the ended program to be collected, so its id stays its
  // own while the handler may still send it a signal.
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) return errno;
  }
  SignalsHeld held;
  watchedProgram.store(0);
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace common
