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

// The list's own bytes of a name that ListLineNames read in the ANSI code
// page; the name itself when it is no such reading (a character the code
// page has not).
std::string ListBytes(const std::string& name) {
  std::wstring wide;
  if (!common::WideText(name, CP_UTF8, &wide)) return name;
  bool lossy = false;
  const std::string bytes = common::CodePageBytes(wide, CP_ACP, &lossy);
  return lossy ? name : bytes;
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

std::string ListNameText(const std::string& name) {
  const std::string bytes = ListBytes(name);
  return ValidUtf8(bytes) ? bytes : name;
}

bool ListNameInLegacyCodePage(const std::string& name) {
  return !ValidUtf8(ListBytes(name));
}

}  // namespace name_text
