/*
 * Turns error codes into one-line texts, with a fallback for codes that have none, so the result
 * is never empty.
 */
#include "windows_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  // The system allocates the buffer, which LocalFree must release. Inserts are ignored because no
  // arguments are passed for placeholders such as %1 in a message.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' ||
                           text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

std::string RuntimeErrorText(DWORD lastError, int savedErrno) {
  if (lastError != 0) return SystemErrorText(lastError);
  if (savedErrno != 0) return std::strerror(savedErrno);
  return "unknown error";
}

}  // namespace platform
