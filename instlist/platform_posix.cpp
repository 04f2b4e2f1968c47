// POSIX side of instlist's start-up.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform.h"

namespace platform {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

bool PrepareProcess(std::string* why) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open by now, so this one is the lowest free.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      *why = opened < 0 ? "cannot open /dev/null: " + ErrnoText(errno)
                        : "cannot open a missing standard stream";
      return false;
    }
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
  action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &action, nullptr);
  return true;
}

void InitConsole() {}

}  // namespace platform
