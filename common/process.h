// Start-up preparation shared by every program, and the removal of
// temporary files when a signal, a closed console or running out of memory
// ends the run.
#pragma once

#ifndef _WIN32
#include <spawn.h>
#endif

#include <string>

namespace common {

// Prepares a program at the very start of main, before it opens any file:
// - standard input, output and error that arrived closed (on Windows:
//   missing, as for a program started detached) are opened on the null
//   device, so no file of the run lands on descriptor 2 and receives an
//   error line, writes to them succeed and started programs inherit them;
// - SIGPIPE and SIGXFSZ are ignored, so a reader that went away or a file
//   size limit is a failed write that is reported, not a silent death;
// - SIGCHLD ignored by whoever started the program is set back to its
//   default, so started programs can be waited for;
// - HUP, INT, QUIT, TERM, XCPU, ALRM, USR1 and USR2 (each unless it arrived
//   ignored) first remove every guarded temporary file, then end the run by
//   that same signal; on Windows Ctrl-C, Ctrl-Break and closing the console
//   do the same;
// - running out of memory anywhere is the one line "program: out of
//   memory" on standard error and exit status 1, after the guarded
//   temporary files are removed;
// - on Windows standard output and error are in binary mode, so a written
//   CR LF stays exactly CR LF and an error line ends in a plain LF.
// When a closed standard stream cannot be opened, reports
// "program: cannot start: why" and ends with exit status 1.
void PrepareProcess(const char* program);

// Temporary files that an ending signal removes first. GuardTempFile
// registers `nativePath` (as the file system sees it) and returns its slot;
// UnguardTempFile(slot) forgets it once the file is renamed into place or
// removed. Several files can be guarded at once. A path too long for a slot,
// or one more than the slots hold, is not guarded (slot -1, which
// UnguardTempFile ignores).
int GuardTempFile(const std::string& nativePath);
void UnguardTempFile(int slot);

#ifndef _WIN32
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
#endif

// The platform's part (process_posix.cpp, process_win32.cpp) and what it
// shares with the registry in process.cpp.

// Calls `remove` with the path of every guarded temporary file. Safe in a
// signal handler and on another thread: no allocation, no lock.
void ForEachGuardedTempFile(void (*remove)(const char* nativePath));

// Removes every guarded temporary file; safe where ForEachGuardedTempFile is.
void RemoveGuardedTempFiles();

// The platform's start-up: the standard streams, the signals or console
// events, and the console mode described at PrepareProcess.
void PreparePlatform(const char* program);

}  // namespace common
