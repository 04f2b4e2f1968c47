// Names that are not UTF-8, read in the ANSI code page, the one a list is
// written in on Windows and the one instlist takes names in.
#include <windows.h>

#include "name_code_page.h"
#include "name_text.h"

namespace name_text {

namespace {

// The bytes in the ANSI code page as UTF-8; a byte the code page has no
// character for becomes U+FFFD.
std::string AnsiToUtf8(const std::string& bytes) {
  std::wstring wide;
  if (!common::WideText(bytes, CP_ACP, &wide)) return "\xEF\xBF\xBD";
  return common::CodePageBytes(wide, CP_UTF8);
}

}  // namespace

std::string LegacyCodePage() {
  return "Windows code page " + std::to_string(GetACP());
}

std::string Utf8Text(const std::string& bytes) {
  if (ValidUtf8(bytes) || bytes.empty()) return bytes;
  return AnsiToUtf8(bytes);
}

std::string ListLineNames(const std::string& line) {
  std::size_t mark = 0;
  for (const char* start : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (line.rfind(start, 0) == 0) mark = std::char_traits<char>::length(start);
  }
  return line.substr(0, mark) + AnsiToUtf8(line.substr(mark));
}

}  // namespace name_text
