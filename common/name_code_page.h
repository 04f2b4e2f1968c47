// Windows only: the code page of the byte strings that carry names (paths,
// arguments) and the texts built from them inside a program, and their
// conversion to and from the UTF-16 of the system's wide functions. Every
// name a program hands to Windows is converted here, by the one setting:
//
// - the ANSI code page (the default): instlist and instdeps, whose names
//   come from a list saved in that code page and reach the converters and
//   the pointer list byte for byte;
// - UTF-8: every other program, whose names come only from its command
//   line, which it takes in UTF-16 and turns into UTF-8 at its start
//   (argument_names.h), so that it can name any file.
#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

namespace common {

// CP_ACP (the ANSI code page) or CP_UTF8.
unsigned NameCodePage();

// Sets the code page of every name from here on: at the very start of main,
// before any name is used, and in tests.
void SetNameCodePage(unsigned codePage);

// `bytes`, text in `codePage` (CP_ACP, CP_UTF8 or another), as UTF-16. In
// UTF-8, bytes that are no well-formed UTF-8 fail (false, the last error
// ERROR_NO_UNICODE_TRANSLATION) rather than name another file; in another
// code page every byte string converts, as the ANSI functions convert it.
bool WideText(std::string_view bytes, unsigned codePage, std::wstring* wide);

// `wide` as text in `codePage`. A character the code page has not (and in
// UTF-8 an unpaired surrogate) becomes the code page's default character
// ('?', or U+FFFD in UTF-8), with `*lossy` set when it is given; no "best
// fit" character stands in for another.
std::string CodePageBytes(std::wstring_view wide, unsigned codePage,
                          bool* lossy = nullptr);

// The two conversions in the name code page.
bool WideName(std::string_view name, std::wstring* wide);
std::string NarrowName(std::wstring_view wide, bool* lossy = nullptr);

}  // namespace common
#endif
