// Inside PrepareProcess: the platform's part (process_posix.cpp,
// process_win32.cpp), called by process.cpp. Not for programs.
#pragma once

namespace common {

// The standard streams, the signals or console events, and the console mode
// described at PrepareProcess.
void PreparePlatform(const char* program);

}  // namespace common
