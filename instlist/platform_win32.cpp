// Windows side of instlist's start-up.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform.h"

namespace platform {

// A program started without one of its standard handles finds that slot of
// the C runtime taken, never reused by a file opened later, and its started
// programs get no handle there: nothing to prepare. SIGPIPE and SIGCHLD do not
// exist here.
bool PrepareProcess(std::string*) { return true; }

// Standard error too: its one-line reports end in a plain LF, the same bytes
// as on every other platform.
void InitConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform
