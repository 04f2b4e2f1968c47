// Names that are not UTF-8, read as Latin-1 (ISO 8859-1): every byte is
// the character of its own number.
#include "name_text.h"

#include <cstdint>

namespace name_text {

std::string LegacyCodePage() { return "Latin-1"; }

std::string Utf8Text(const std::string& bytes) {
  if (ValidUtf8(bytes)) return bytes;
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

std::string ListLineNames(const std::string& line) { return line; }

std::string ListNameText(const std::string& name) { return Utf8Text(name); }

bool ListNameInLegacyCodePage(const std::string& name) { return !ValidUtf8(name); }

}  // namespace name_text
