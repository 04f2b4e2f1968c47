// POSIX side of starting a program: its signal settings, and the started
// program the ending-signal handler ends before the run ends. Apart from
// start-up (process_posix.cpp), so that only programs that start one link
// posix_spawn.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "process_platform.h"
#include "started_program.h"
#include "temp_files.h"

extern char** environ;

namespace common {

namespace {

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

// Registered before main, before any handler is installed.
[[maybe_unused]] const bool endsWatchedProgram =
    (RegisterStartedProgramEnder(EndWatchedProgram), true);

}  // namespace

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
