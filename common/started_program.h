// POSIX only: the signal settings a program started from this one gets.
#pragma once

#include <spawn.h>

namespace common {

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

}  // namespace common
