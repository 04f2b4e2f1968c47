// Windows side of start-up: the console's binary mode, and a console control
// handler that removes the guarded temporary files before Ctrl-C, Ctrl-Break
// or closing the console ends the run.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "file_access.h"
#include "process.h"

namespace common {

namespace {

void RemovePath(const char* path) { DeleteFileAnyLength(path); }

// Runs on a thread of its own, while the main thread goes on. Ends the run
// itself right after the removal, with the status the system's own handler
// gives on Windows (under Wine that handler lets the run go on), so
// nothing the main thread does in between outlives the removal for long.
// TerminateProcess, as an ending signal does on POSIX: no exit handlers run,
// so none can wait for a lock the stopped main thread holds.
BOOL WINAPI RemoveTempFilesOnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveGuardedTempFiles();
      TerminateProcess(GetCurrentProcess(),
                       static_cast<UINT>(STATUS_CONTROL_C_EXIT));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// A program started without one of its standard handles finds that slot of
// the C runtime taken, never reused by a file opened later: nothing to open.
// SIGPIPE, SIGXFSZ and SIGCHLD do not exist here.
void PreparePlatform(const char*) {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(RemoveTempFilesOnControl, TRUE);
}

void RemoveGuardedTempFiles() { ForEachGuardedTempFile(RemovePath); }

}  // namespace common
