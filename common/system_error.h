// The system's own words for a Windows error code, fit for the end of a
// one-line message. Windows only: elsewhere std::strerror serves.
#pragma once

#ifdef _WIN32
#include <string>

namespace common {

// Why a file cannot be used while another program holds it open, for the
// end of a message about that file.
extern const char kInUseText[];

// The text of `code` (as GetLastError gives it) without the trailing full
// stop and line end, a line break inside it made one space; "system error
// <code>" when the system has no text for it. A condition that the C
// runtime also reports gets one wording whichever call met it: a missing
// file or folder is the runtime's "No such file or directory", and a
// sharing or lock violation kInUseText. A name that is no UTF-8 in a
// program whose names are UTF-8 (name_code_page.h) is said to be so. The
// text is in the name code page.
std::string WindowsErrorText(unsigned long code);

// Why a C runtime call failed: the system's text when the runtime's
// underlying call left an error code (`lastError`, read right after the
// call), else the runtime's `savedErrno`, else "unknown error".
std::string RuntimeErrorText(unsigned long lastError, int savedErrno);

}  // namespace common
#endif
