// Windows side of starting a program: the started process the
// console-control handler ends before the run ends. Apart from start-up
// (process_win32.cpp), so that only programs that start one link
// CreateProcess.
#include <windows.h>

#include "name_code_page.h"
#include "process_platform.h"
#include "started_program.h"

namespace common {

namespace {

// The program started by StartWatchedProgram and not yet waited for, or
// null. The main thread holds the lock only while it starts a program or
// forgets one; the console-control handler takes it for good.
SRWLOCK watchLock = SRWLOCK_INIT;
HANDLE watchedProgram = nullptr;

// How long a started program has to end by itself on a console event
// before it is ended: our converters end at once, removing their own
// temporary files.
constexpr DWORD kGraceMillis = 2000;

// Ends the watched program, if there is one, and waits for it. Keeps the
// lock, so that no program starts after it and the main thread, should it
// be done waiting, stops at the lock until the run ends.
void EndWatchedProgram() {
  AcquireSRWLockExclusive(&watchLock);
  if (watchedProgram == nullptr) return;
  if (WaitForSingleObject(watchedProgram, kGraceMillis) != WAIT_OBJECT_0) {
    TerminateProcess(watchedProgram, static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    WaitForSingleObject(watchedProgram, INFINITE);
  }
}

// Registered before main, before the handler is installed.
[[maybe_unused]] const bool endsWatchedProgram =
    (RegisterStartedProgramEnder(EndWatchedProgram), true);

}  // namespace

BOOL StartWatchedProgram(const std::string& program,
                         const std::string& commandLine, DWORD flags,
                         STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  std::wstring wideProgram;
  std::wstring wideLine;
  if (!WideName(program, &wideProgram) || !WideName(commandLine, &wideLine)) {
    return FALSE;
  }
  AcquireSRWLockExclusive(&watchLock);
  // CreateProcessW may write into the command line it is given.
  const BOOL created =
      CreateProcessW(wideProgram.c_str(), wideLine.data(), nullptr, nullptr,
                     TRUE, flags, nullptr, nullptr, startup, process);
  const DWORD error = GetLastError();
  if (created) watchedProgram = process->hProcess;
  ReleaseSRWLockExclusive(&watchLock);
  SetLastError(error);
  return created;
}

void WaitForWatchedProgram(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  AcquireSRWLockExclusive(&watchLock);
  watchedProgram = nullptr;
  ReleaseSRWLockExclusive(&watchLock);
}

}  // namespace common
