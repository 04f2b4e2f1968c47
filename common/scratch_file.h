// A scratch file: bytes held on disk rather than in memory until they can go
// where they belong (an input of unknown length counted before an output that
// starts with the count, an output written in place once it is whole, the
// earlier bytes of a file while it is written over).
#pragma once

#include <cstdio>
#include <string>

namespace common {

// Opens a new, empty scratch file for writing and reading back, in the
// system's temporary directory. The system removes it when it is closed or
// the program ends in any way, so nothing is left behind. nullptr with the
// reason in `why` when it cannot be made. ($TMPDIR, else /tmp, on POSIX;
// the user's temporary directory on Windows.)
std::FILE* OpenScratchFile(std::string* why);

#ifndef _WIN32
// The directory scratch files are made in: $TMPDIR, else /tmp.
std::string ScratchDirectory();

// OpenScratchFile as a descriptor open for reading and writing; -1 with the
// reason in `why`.
int OpenScratchDescriptor(std::string* why);
#endif

}  // namespace common
