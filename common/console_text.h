// Text for a Windows console window, a file and a pipe. The programs'
// lines are bytes in the name code page (name_code_page.h: the ANSI code
// page in instlist and instdeps, UTF-8 in every other program), while a
// console shows bytes in the OEM code page (850 for 1252, 866 for 1251):
// written as they are, every character beyond ASCII would come out as
// another one. A console window therefore gets the characters the bytes
// stand for. A file or a pipe gets the bytes in the ANSI code page, as
// build logs have always held them; a line with a character that code page
// has not is written in UTF-8 instead, so that nothing of it is lost.
// Nothing changes on POSIX, where a terminal shows bytes as they are.
#pragma once

#include <cstdio>
#include <string>

namespace common {

// True when `stream` is a Windows console window (GetConsoleMode succeeds
// on its handle); false for a file, a pipe, the NUL device, and on POSIX.
bool IsConsoleWindow(std::FILE* stream);

// Writes `text`, bytes in the name code page, to the console window of
// `stream` as the characters they stand for (WriteConsoleW). False, with
// the system's reason in `why`, when the console refuses it.
bool WriteConsoleWindow(std::FILE* stream, const std::string& text,
                        std::string* why);

// The bytes of `text` for a file or a pipe: on Windows, in a program whose
// names are UTF-8, the text in the ANSI code page when every character of
// it is there, else the UTF-8 unchanged; everywhere else `text` as it is.
std::string FileText(const std::string& text);

#ifdef _WIN32
// The characters `bytes` stand for in `codePage` (CP_ACP: the ANSI code
// page); a byte that stands for none becomes the code page's default
// character, as the system converts it.
std::wstring CodePageText(const std::string& bytes, unsigned codePage);
#endif

}  // namespace common
