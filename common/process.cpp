#include "process.h"

#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace common {

namespace {

// The temporary file being written, for a signal that ends the run to
// remove. Set only while the name is not being changed.
std::string pendingTemp;
volatile std::sig_atomic_t havePendingTemp = 0;

#ifndef _WIN32
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

void RemovePendingTempAndEnd(int signal) {
  if (havePendingTemp) unlink(pendingTemp.c_str());
  std::signal(signal, SIG_DFL);
  raise(signal);
}
#endif

}  // namespace

void PrepareProcess() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  }
#endif
}

int GuardTempFile(const std::string& nativePath) {
  havePendingTemp = 0;
  pendingTemp = nativePath;
  havePendingTemp = 1;
#ifndef _WIN32
  // A signal that was ignored stays ignored.
  for (int signal : kEndingSignals) {
    struct sigaction now;
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
      std::signal(signal, RemovePendingTempAndEnd);
    }
  }
#endif
  return 0;
}

void UnguardTempFile(int) { havePendingTemp = 0; }

}  // namespace common
