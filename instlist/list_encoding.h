// What the start of an instrument list shows of an editor's encoding that
// the byte-for-byte reading does not expect: UTF-16 text, a UTF-8
// byte-order mark, or line ends of a lone CR. The list is read as it is all
// the same; the user gets one warning.
#pragma once

#include <string>
#include <string_view>

namespace list_encoding {

// The warning for a list whose first line (as the list reader gives it,
// without its line end) is `firstLine`; `endedAtLf` tells whether an LF
// ended that line. Empty when the list looks like plain 8-bit text.
// - UTF-16 with a byte-order mark (FF FE or FE FF), or without one when one
//   of the first two bytes is NUL and the other is not: read byte for byte,
//   its lines hold NUL bytes and match no kind word.
// - A UTF-8 byte-order mark (EF BB BF): its bytes belong to the first
//   line's kind word, which then matches none.
// - A CR in a first line that no LF ended: the list has no LF at all, so
//   the whole list is one line. (A CR inside a line of a list with LF or
//   CR LF line ends is text, and no sign of anything.)
std::string EncodingWarning(std::string_view firstLine, bool endedAtLf);

// True when the encoding that EncodingWarning warns of costs the list an
// instrument: any UTF-16 list; a UTF-8 byte-order mark before a line whose
// kind word would count without it; lone CRs between lines of which one
// would count on its own. ("Count": of a known kind, or plainly meant as
// one, see kinds::ResembledKind.)
bool CostsAnInstrument(std::string_view firstLine, bool endedAtLf);

// The finding of a list's first line: its words ("" when the list looks
// like plain 8-bit text) and whether it fails the run. UTF-16 and a UTF-8
// byte-order mark always fail it: read byte for byte, such a list does not
// say what its writer meant. Lone CRs fail it when they cost an instrument.
// The words say what the list looks like and how to save it on this
// platform (on Windows as ANSI, in which it reads names; elsewhere as UTF-8
// without a byte-order mark).
struct EncodingFinding {
  std::string words;
  bool fails = false;
};
EncodingFinding JudgeEncoding(std::string_view firstLine, bool endedAtLf);

// The code page that stands for UTF-8 on Windows.
constexpr unsigned kUtf8CodePage = 65001;

// Why a name of the list line `line` may not have been found, for the end of
// the report: the line holds characters beyond ASCII and is valid UTF-8, but
// Windows reads names in the ANSI code page `ansiCodePage`, which is not
// UTF-8, so every such character names another file. Empty otherwise, and
// for `ansiCodePage` 0 (no code page: POSIX names are bytes).
std::string Utf8ListHint(std::string_view line, unsigned ansiCodePage);

}  // namespace list_encoding
