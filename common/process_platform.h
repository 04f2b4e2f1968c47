// Inside PrepareProcess: the platform's part (process_posix.cpp,
// process_win32.cpp), called by process.cpp, and what the code that starts
// programs (started_program_*.cpp) shares with it. Not for programs.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace common {

// The standard streams, the signals or console events, and the console mode
// described at PrepareProcess.
void PreparePlatform(const char* program);

// Makes the ending-signal handler (on Windows the console-control handler)
// call `end` first: it ends the started program, if one runs, and waits for
// it. Called before main by the code that starts programs, so that a
// program that starts none links none of that code; `end` must be safe in a
// signal handler.
void RegisterStartedProgramEnder(void (*end)());

#ifndef _WIN32
// Ignored while the program runs: their failures come back from the write
// that met them, with their reason. A started program gets them at their
// defaults.
inline constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
#endif

}  // namespace common
