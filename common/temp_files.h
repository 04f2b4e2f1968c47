// What the run has changed for a while and must undo should it end early
// (an ending signal, a closed console, running out of memory; see
// PrepareProcess in process.h): temporary files, which are removed, and
// files whose modification time the run has marked, which get their own
// time back. Each is guarded by a slot until the run has undone it itself.
#pragma once

#include <cstdint>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

namespace common {

// GuardTempFile registers the temporary file `nativePath` (as the file
// system sees it) and returns its slot; ReleaseGuard(slot) forgets it once
// the file is renamed into place or removed. Several files can be guarded
// at once. A path too long for a slot, or one more than the slots hold, is
// not guarded (slot -1, which ReleaseGuard ignores).
int GuardTempFile(const std::string& nativePath);
void ReleaseGuard(int slot);

// GuardModifiedTime registers a file at `nativePath` whose modification
// time the run has set to `marked` and will set back to `original` itself;
// ReleaseGuard(slot) forgets it once that is done. Should the run end
// first, the file gets `original` back, if it still has the time `marked`
// (one written meanwhile keeps its new time). Times count as FileStamp's do:
// nanoseconds since 1970 on POSIX, 100 ns since 1601 on Windows.
int GuardModifiedTime(const std::string& nativePath, std::int64_t marked,
                      std::int64_t original);

// Undoes what is guarded: removes every guarded temporary file and gives
// every guarded time back. Safe in a signal handler, on Windows'
// console-control thread and when memory has run out: no allocation, no
// lock.
void UndoGuardedChanges();

#ifndef _WIN32
// A file's modification time as nanoseconds since 1970 (earlier times
// negative), read from its stat and set alone (the access time stays). Both
// are safe in a signal handler.
std::int64_t ModifiedNanos(const struct stat& info);
bool SetModifiedNanos(const char* path, std::int64_t nanos);

// Holds back every signal while it lives: a temporary file appears or goes
// together with its entry in the registry, so an ending signal never sees
// one without the other. (On Windows the console-control thread is not held
// back; the slots are atomic, so it sees an entry whole or not at all.)
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};
#endif

}  // namespace common
