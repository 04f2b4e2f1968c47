// Names as the user typed them, for a UTF-8 page: a file or list name is
// bytes, in UTF-8 where it is valid UTF-8, else (most likely) in the
// system's legacy code page: the list's code page on Windows, Latin-1
// elsewhere.
#pragma once

#include <string>

namespace name_text {

// True when `bytes` is well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool ValidUtf8(const std::string& bytes);

// The legacy code page that names which are not UTF-8 are read in, as the
// page names it ("Latin-1", "Windows code page 1252").
std::string LegacyCodePage();

// `bytes` as UTF-8: unchanged when valid UTF-8, else decoded from the
// legacy code page (a byte it has no character for becomes U+FFFD).
std::string Utf8Text(const std::string& bytes);

// The list line `line` with its names in the encoding of the program's
// own names, so that a path joined from a command-line directory and a list
// name is one text: on Windows the line, read in the ANSI code page (as
// instlist reads it), in UTF-8, except for a byte-order mark at its start,
// which stays as it is for the judgement of the list's encoding; elsewhere,
// where names are bytes, the line unchanged.
std::string ListLineNames(const std::string& line);

// A name of a list line (as ListLineNames gave it) in the characters the
// user typed, for the page: the list's bytes as UTF-8 where they are valid
// UTF-8, else read in LegacyCodePage(). On Windows the name holds the
// ANSI reading of those bytes, so it is turned back into them first.
std::string ListNameText(const std::string& name);

// True when the list's bytes of `name` are not UTF-8, so that
// ListNameText shows them read in LegacyCodePage().
bool ListNameInLegacyCodePage(const std::string& name);

}  // namespace name_text
