/*
 * Gets text right for its destination on Windows: a console window receives UTF-16 through
 * WriteConsoleW, and FileText turns UTF-8 into the ANSI code page where that loses nothing.
 * NameCodePage tells which code page the program's own text is in. Elsewhere no stream counts as a
 * console window and text passes unchanged.
 */
#include "console_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "name_code_page.h"
#include "system_error.h"
#endif

namespace common {

#ifdef _WIN32

namespace {

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

bool IsConsoleWindow(std::FILE* stream) {
  DWORD mode = 0;
  const HANDLE handle = HandleOf(stream);
  // GetConsoleMode succeeds only on a console handle, so a stream redirected to a file or pipe
  // gives false.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

std::wstring CodePageText(const std::string& bytes, unsigned codePage) {
  // MultiByteToWideChar treats a length of 0 as an error. Below, the first call only counts the
  // characters and the second fills the string.
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count =
      MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(std::max(count, 0)), L'\0');
  if (count > 0) {
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), count);
  }
  return text;
}

// The stream's own buffer goes out first, so the order of lines stays.
bool WriteConsoleWindow(std::FILE* stream, const std::string& text,
                        std::string* why) {
  std::fflush(stream);
  const std::wstring characters = CodePageText(text, NameCodePage());
  const HANDLE handle = HandleOf(stream);
  // A console takes a limited amount at once: written in pieces.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t at = 0; at < characters.size();) {
    const DWORD size =
        static_cast<DWORD>(std::min(kPiece, characters.size() - at));
    DWORD written = 0;
    // Moving on by `written`, not `size`, resumes after a partial write: 20000 characters go as
    // 8192, 8192 and 3616 when each piece is taken whole. Zero written counts as failure, or the
    // loop would never end.
    if (!WriteConsoleW(handle, characters.data() + at, size, &written,
                       nullptr) ||
        written == 0) {
      *why = WindowsErrorText(GetLastError());
      return false;
    }
    at += written;
  }
  return true;
}

std::string FileText(const std::string& text) {
  if (NameCodePage() != CP_UTF8) return text;
  std::wstring wide;
  if (!WideText(text, CP_UTF8, &wide)) return text;
  bool lossy = false;
  const std::string ansi = CodePageBytes(wide, CP_ACP, &lossy);
  // All or nothing: one character outside the ANSI code page keeps the whole text in UTF-8, so no
  // character is replaced.
  return lossy ? text : ansi;
}

#else

bool IsConsoleWindow(std::FILE*) { return false; }

std::string FileText(const std::string& text) { return text; }

bool WriteConsoleWindow(std::FILE*, const std::string&, std::string* why) {
  *why = "not a console window";
  return false;
}

#endif

}  // namespace common
