// A scratch file that holds an input of unknown length until it has been
// counted, for an output that must start with the count and cannot be
// rewritten afterwards (a device or a FIFO).
#pragma once

#include <cstdio>
#include <string>

namespace sample {

// Opens a new, empty scratch file for writing and reading back, in the
// system's temporary directory. The system removes it when it is closed or
// the program ends in any way, so nothing is left behind. nullptr with the
// reason in `why` when it cannot be made. ($TMPDIR, else /tmp, on POSIX;
// the user's temporary directory on Windows.)
std::FILE* OpenSpool(std::string* why);

}  // namespace sample
