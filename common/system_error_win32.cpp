#include "system_error.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "name_code_page.h"

namespace common {

const char kInUseText[] =
    "is in use by another program (close it there, then run again)";

std::string WindowsErrorText(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::strerror(ENOENT);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kInUseText;
    case ERROR_NO_UNICODE_TRANSLATION:
      // The one way a name fails to convert (name_code_page.h); the
      // system's own words speak of a "target multi-byte code page".
      return "the name holds bytes that are not UTF-8";
    default:
      break;
  }
  // In the name code page, as the names the message holds beside it.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) {
    text = NarrowName(std::wstring_view(buffer, length));
  }
  if (buffer != nullptr) LocalFree(buffer);
  // The system's text ends in ".\r\n"; the message is one line.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' ||
                           text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  std::string oneLine;
  for (char c : text) {
    if (c != '\r' && c != '\n') {
      oneLine += c;
    } else if (!oneLine.empty() && oneLine.back() != ' ') {
      oneLine += ' ';
    }
  }
  if (oneLine.empty()) oneLine = "system error " + std::to_string(code);
  return oneLine;
}

std::string RuntimeErrorText(unsigned long lastError, int savedErrno) {
  if (lastError != 0) return WindowsErrorText(lastError);
  if (savedErrno != 0) return std::strerror(savedErrno);
  return "unknown error";
}

}  // namespace common
