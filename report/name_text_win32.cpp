// Names that are not UTF-8, read in the ANSI code page, the one a list is
// written in on Windows and the one the programs take names in.
#include <windows.h>

#include "name_text.h"

namespace name_text {

std::string LegacyCodePage() {
  return "Windows code page " + std::to_string(GetACP());
}

std::string Utf8Text(const std::string& bytes) {
  if (ValidUtf8(bytes) || bytes.empty()) return bytes;
  const int size = static_cast<int>(bytes.size());
  const int wideSize = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (wideSize <= 0) return "\xEF\xBF\xBD";
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), wideSize);
  const int textSize = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize,
                                           nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(textSize > 0 ? textSize : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, text.data(), textSize,
                      nullptr, nullptr);
  return text;
}

}  // namespace name_text
