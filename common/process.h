// Start-up preparation shared by every program, and the removal of
// temporary files when a signal ends the run.
#pragma once

#include <string>

namespace common {

// Prepares a program before it opens any file: standard input, output and
// error that arrived closed are opened on the null device, so no input or
// output file lands on descriptor 2 and receives an error line. Nothing to
// do on Windows.
void PrepareProcess();

// Temporary files that a signal ending the run removes first. GuardTempFile
// registers `nativePath` (as the file system sees it) and returns a slot;
// UnguardTempFile(slot) forgets it once the file is renamed into place or
// removed. Safe to call from ordinary code at any time; the signal side only
// reads what is fully registered.
int GuardTempFile(const std::string& nativePath);
void UnguardTempFile(int slot);

}  // namespace common
