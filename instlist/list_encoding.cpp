/*
 * Judges from the first line of an instrument list whether the file was saved in a form whose
 * lines match no kind word: UTF-16, a UTF-8 byte-order mark, or line ends of a lone CR. The checks
 * run in that order, and the first that matches gives the words, with a flag telling whether the
 * run fails. A separate check recognises a line in UTF-8 that Windows would read in another code
 * page.
 */
#include "list_encoding.h"

#include "kinds.h"
#include "list_fields.h"
#include <cstddef>

namespace list_encoding {

namespace {

bool StartsWith(std::string_view text, std::string_view bytes) {
  // substr stops at the end of the text, so a text shorter than the bytes compares unequal.
  return text.substr(0, bytes.size()) == bytes;
}

// UTF-16 read byte for byte: a byte-order mark, or without one (as some
// tools save it) a NUL byte beside the first character of ASCII text.
bool IsUtf16(std::string_view firstLine) {
  if (StartsWith(firstLine, "\xFF\xFE") || StartsWith(firstLine, "\xFE\xFF")) {
    return true;
  }
  // Exactly one of the first two bytes must be NUL, so either byte order matches, while two
  // letters or two NULs do not.
  return firstLine.size() >= 2 && (firstLine[0] == '\0') != (firstLine[1] == '\0');
}

// MistypedKind is not asked, so WAV counts but a misspelling such as tif does not.
bool Counts(std::string_view line) {
  const std::string_view kind = list_fields::FirstFieldView(line);
  return kinds::IsKnownKind(kind) || !kinds::ResembledKind(kind).empty();
}

}  // namespace

bool CostsAnInstrument(std::string_view firstLine, bool endedAtLf) {
  if (IsUtf16(firstLine)) return true;
  if (StartsWith(firstLine, "\xEF\xBB\xBF")) return Counts(firstLine.substr(3));
  if (endedAtLf || firstLine.find('\r') == std::string_view::npos) return false;
  // Tries the pieces between CRs as lines of their own. For "; a\r; b", 7 bytes long, they start
  // at 0 and 4; start then becomes 8 and the loop ends.
  for (size_t start = 0; start <= firstLine.size();) {
    size_t end = firstLine.find('\r', start);
    // Left at npos, end + 1 would wrap to 0 and the loop would start over.
    if (end == std::string_view::npos) end = firstLine.size();
    if (Counts(firstLine.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::string EncodingWarning(std::string_view firstLine, bool endedAtLf) {
  if (IsUtf16(firstLine)) {
    return "looks like UTF-16 text; save it as ANSI or UTF-8 without a "
           "byte-order mark";
  }
  if (StartsWith(firstLine, "\xEF\xBB\xBF")) {
    return "starts with a UTF-8 byte-order mark, which is read as part of the "
           "first line; save it as UTF-8 without a byte-order mark";
  }
  if (!endedAtLf && firstLine.find('\r') != std::string_view::npos) {
    return "has line ends of a lone CR, so it is read as one line; save it "
           "with LF or CR LF line ends";
  }
  return std::string();
}

EncodingFinding JudgeEncoding(std::string_view firstLine, bool endedAtLf) {
#ifdef _WIN32
  const char* const saveAs = "save it as ANSI";
#else
  const char* const saveAs = "save it as UTF-8 without a byte-order mark";
#endif
  if (IsUtf16(firstLine)) {
    return {std::string("looks like UTF-16 text, whose bytes match no kind "
                        "word; ") + saveAs,
            true};
  }
  if (StartsWith(firstLine, "\xEF\xBB\xBF")) {
    return {std::string("starts with a UTF-8 byte-order mark, which is read "
                        "as part of the first line; ") + saveAs,
            true};
  }
  // Past the two checks above, both calls go by the lone CR alone, so empty words come with a
  // false flag.
  return {EncodingWarning(firstLine, endedAtLf),
          CostsAnInstrument(firstLine, endedAtLf)};
}

namespace {

// True when `text` holds a byte beyond ASCII and is valid UTF-8 throughout:
// shortest forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    beyondAscii = true;
    std::size_t length = 0;
    // The narrower bounds set below keep out longer forms than needed (after E0 and F0),
    // surrogates (after ED) and values past U+10FFFF (after F4).
    unsigned low = 0x80, high = 0xBF;  // bounds of the second byte
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Also keeps text[i + k] inside the text. In code page 1252 a final é is the single byte E9,
    // which would need two more bytes, so such a line is not taken for UTF-8.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      const unsigned min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
      if (next < min || next > max) return false;
    }
    i += length;
  }
  return beyondAscii;
}

}  // namespace

std::string Utf8ListHint(std::string_view line, unsigned ansiCodePage) {
  // A line of plain ASCII gets no hint, as its bytes are the same in UTF-8 and in Windows ANSI
  // code pages.
  if (ansiCodePage == 0 || ansiCodePage == kUtf8CodePage ||
      !IsUtf8BeyondAscii(line)) {
    return std::string();
  }
  return "the list is saved as UTF-8 but Windows reads names in code page " +
         std::to_string(ansiCodePage) +
         ": save the list in Notepad as ANSI";
}

}  // namespace list_encoding
