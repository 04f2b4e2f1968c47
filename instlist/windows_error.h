// Texts of Windows errors for instlist's messages (Windows only).
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The text of a system error code, without the trailing line end and full
// stop, so it fits at the end of a one-line message.
std::string SystemErrorText(DWORD code);

// Why a C runtime call failed: the system's own reason when the runtime's
// underlying call left one, else the runtime's errno.
std::string RuntimeErrorText(DWORD lastError, int savedErrno);

}  // namespace platform
