// Text for a Windows console window. The programs' lines are bytes in the
// ANSI code page, while a console shows bytes in the OEM code page (850 for
// 1252, 866 for 1251): written as they are, every character beyond ASCII
// would come out as another one. A console window therefore gets the
// characters the bytes stand for; a file or a pipe keeps getting the bytes
// exactly as they are. Nothing changes on POSIX, where a terminal shows
// bytes as they are.
#pragma once

#include <cstdio>
#include <string>

namespace common {

// True when `stream` is a Windows console window (GetConsoleMode succeeds
// on its handle); false for a file, a pipe, the NUL device, and on POSIX.
bool IsConsoleWindow(std::FILE* stream);

// Writes `text`, bytes in the ANSI code page, to the console window of
// `stream` as the characters they stand for (WriteConsoleW). False, with
// the system's reason in `why`, when the console refuses it.
bool WriteConsoleWindow(std::FILE* stream, const std::string& text,
                        std::string* why);

#ifdef _WIN32
// The characters `bytes` stand for in `codePage` (CP_ACP: the ANSI code
// page); a byte that stands for none becomes the code page's default
// character, as the system converts it.
std::wstring CodePageText(const std::string& bytes, unsigned codePage);
#endif

}  // namespace common
