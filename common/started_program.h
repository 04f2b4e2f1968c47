// Starting a program so that the run's end by a signal (on Windows by a
// console event) never leaves it running; on POSIX also the signal settings
// it gets.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <spawn.h>
#include <sys/types.h>
#endif

namespace common {

#ifdef _WIN32
// CreateProcessW(program, commandLine, nullptr, nullptr, TRUE, flags,
// nullptr, nullptr, startup, process), with both texts converted from the
// name code page (name_code_page.h) and the new process where the
// console-control handler (PrepareProcess) finds it before that handler can
// act: Ctrl-C, Ctrl-Break or closing the console while it runs first gives
// it two seconds to end (sharing the console, it got the same event), then
// ends it with TerminateProcess and waits for it, so nothing it does outlasts
// this program. One program at a time; once the handler has begun, no
// program starts.
BOOL StartWatchedProgram(const std::string& program,
                         const std::string& commandLine, DWORD flags,
                         STARTUPINFOW* startup, PROCESS_INFORMATION* process);

// Waits for the process StartWatchedProgram started to end, then makes the
// handler forget it, before its handle is closed.
void WaitForWatchedProgram(HANDLE process);
#else

// True when `signal` was ignored when the program started (before
// PrepareProcess changed it): what a started program should inherit.
bool IgnoredAtStart(int signal);

// Sets in `attributes` the signal settings a program started from this one
// gets: SIGPIPE and SIGCHLD at their defaults whatever they were, the ones
// PrepareProcess ignores for this program at their defaults unless they
// were ignored at start already, and nothing blocked. Caught signals are at
// their defaults after exec anyway; every other setting is handed on as it
// was found.
void SetSignalsOfStartedProgram(posix_spawnattr_t* attributes);

// posix_spawn(pid, path, nullptr, attributes, argv, environ), with every
// signal held back until the new program's id is where the ending-signal
// handler (PrepareProcess) finds it: a signal that arrives while it runs
// first ends it (SIGTERM, then SIGKILL when it has not ended within two
// seconds) and waits for it, so nothing it does outlasts this program. One
// program at a time. Returns posix_spawn's error number, 0 when started.
int StartWatchedProgram(pid_t* pid, const char* path, char* const argv[],
                        const posix_spawnattr_t* attributes);

// Waits for the program StartWatchedProgram started to end and collects its
// status; the handler forgets it before its id is given back to the system
// (which could hand it to another process). Returns 0, or the error number
// of the wait.
int WaitForWatchedProgram(pid_t pid, int* status);
#endif

}  // namespace common
