// Exclusive use of the scratch file tmp.raw among instlist runs that share a
// current directory: a wav line holds an advisory lock on a lock file beside
// it from deleting tmp.raw until pcm2qsm has read it, so another run's sox
// cannot replace the samples in between. The lock file is made on first use
// and left in place: removing it would let a run that is waiting lock a file
// that is no longer the one the next run opens.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct ScratchLock {
  std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
};

// Opens (creating it when missing) the lock file at `path` and waits until
// this run holds its lock. The lock is not inherited by started programs and
// ends with the run at the latest. False with the reason in `why` when the
// file cannot be opened or locked.
bool LockScratch(const std::string& path, ScratchLock* lock, std::string* why);

// Ends the lock and closes the file; does nothing when none is held.
void UnlockScratch(ScratchLock* lock);

}  // namespace platform
