// Windows side of start-up: missing standard handles, the console's binary
// mode, and a console control handler that ends the started program
// (through the ender the starting code registers) and removes the guarded
// temporary files before Ctrl-C, Ctrl-Break or closing the console ends the
// run.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "process_platform.h"
#include "standard_stream.h"
#include "system_error.h"
#include "temp_files.h"

namespace common {

namespace {

// Set before main by the code that starts programs, in the programs that
// link it; read by the handler only after main has installed it.
void (*startedProgramEnder)() = nullptr;

// Runs on a thread of its own, while the main thread goes on. Ends the
// started program first, so that it cannot rename an output into place
// after the removal. Ends the run itself right after the removal, with the
// status the system's own handler gives on Windows (under Wine that handler
// lets the run go on), so nothing the main thread does in between outlives
// the removal for long. TerminateProcess, as an ending signal does on POSIX:
// no exit handlers run, so none can wait for a lock the stopped main thread
// holds.
BOOL WINAPI RemoveTempFilesOnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (startedProgramEnder != nullptr) startedProgramEnder();
      UndoGuardedChanges();
      TerminateProcess(GetCurrentProcess(),
                       static_cast<UINT>(STATUS_CONTROL_C_EXIT));
      return TRUE;
    default:
      return FALSE;
  }
}

// True when `handle` is there: a program started detached (by an IDE or a
// scheduled task, say) finds its standard handles null, or invalid.
bool IsThere(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN ||
         GetLastError() == NO_ERROR;
}

// Opens the null device as the standard handle `which`, when that one is
// missing, as the C runtime's descriptor `fd`, and under `stream`: written
// text goes nowhere and succeeds, reading ends at once, and started programs
// are handed it, as on POSIX. Returns false with the reason in `why` when the
// null device cannot be opened.
bool OpenNullDeviceIfMissing(DWORD which, FILE* stream, int fd,
                             std::string* why) {
  if (IsThere(GetStdHandle(which))) return true;
  SetLastError(NO_ERROR);
  const int nul = _open("NUL", _O_RDWR | _O_BINARY);
  bool placed = nul >= 0;
  if (placed && nul != fd) {
    placed = _dup2(nul, fd) == 0;
    _close(nul);
  }
  if (!placed) {
    *why = "cannot open NUL: " + RuntimeErrorText(GetLastError(), errno);
    return false;
  }
  // The runtime records a standard descriptor's handle in the system's table
  // itself; made sure of here, for the programs started later.
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  // msvcrt leaves the stream of a missing handle without a descriptor (-2),
  // and freopen cannot be relied on to reopen such a stream (Wine's refuses
  // to): it is given `fd` itself (msvcrt's FILE is public).
  stream->_file = fd;
  std::clearerr(stream);
  return true;
}

}  // namespace

// SIGPIPE, SIGXFSZ and SIGCHLD do not exist here.
void PreparePlatform(const char* program) {
  std::string why;
  if (!OpenNullDeviceIfMissing(STD_INPUT_HANDLE, stdin, 0, &why) ||
      !OpenNullDeviceIfMissing(STD_OUTPUT_HANDLE, stdout, 1, &why) ||
      !OpenNullDeviceIfMissing(STD_ERROR_HANDLE, stderr, 2, &why)) {
    std::fprintf(stderr, "%s: cannot start: %s\n", program, why.c_str());
    std::exit(1);
  }
  UseBinaryMode(stdout);
  UseBinaryMode(stderr);
  SetConsoleCtrlHandler(RemoveTempFilesOnControl, TRUE);
}

void RegisterStartedProgramEnder(void (*end)()) { startedProgramEnder = end; }

}  // namespace common
