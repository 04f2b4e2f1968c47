/*
 * Builds every error report as one escaped line and writes it to standard error. ErrorText
 * shortens and escapes each part of an Error, ReportError puts the program's name in front, and
 * WriteErrorLine chooses between the console window and the byte stream. The functions that fetch
 * a system reason depend on the last error, so they must be called before anything else can change
 * it.
 */
#include "messages.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "console_text.h"
#include "standard_stream.h"

#ifdef _WIN32
#include "file_access.h"
#endif

namespace common {

namespace {

// Error lines end in a plain LF on every platform, as build scripts and
// their logs see them elsewhere. A Windows console window shows the
// characters of the line's bytes (console_text.h).
void WriteErrorLine(const std::string& line) {
  std::string why;
  // If writing to the window fails, the line still goes out through the byte stream below.
  if (IsConsoleWindow(stderr) && WriteConsoleWindow(stderr, line, &why)) return;
  UseBinaryMode(stderr);
  std::cerr << FileText(line);
  std::cerr.flush();
}

}  // namespace

std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    // Where char is signed, bytes from 128 up are negative and would be escaped as control bytes
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += "\\x";
      // High half first: byte 0x1B gives digits 1 and 11, shown as \x1B.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

namespace {

// A byte that continues a UTF-8 character rather than starting one.
bool ContinuesCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string StoredWords(const char* words) {
  // A volatile read: no optimiser may assume what it yields.
  const char* volatile stored = words;
  return stored;
}

std::string Shortened(const std::string& text) {
  if (text.size() <= kShownBytes) return text;
  std::size_t headEnd = kShownBytes / 2;
  while (headEnd > 0 && ContinuesCharacter(text[headEnd])) --headEnd;
  // Both cuts move outwards from the middle, so a split character is dropped whole. In a 2058-byte
  // text with two-byte characters at 1023 and 1033, the head ends at 1023, the tail starts at 1035
  // and 12 bytes are left out.
  std::size_t tailStart = text.size() - kShownBytes / 2;
  while (tailStart < text.size() && ContinuesCharacter(text[tailStart])) {
    ++tailStart;
  }
  return text.substr(0, headEnd) + "[... " +
         std::to_string(tailStart - headEnd) + " bytes left out ...]" +
         text.substr(tailStart);
}

std::string ErrorText(const Error& error) {
  std::string text;
  for (const std::string* part : {&error.file, &error.whatFailed, &error.reason}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ": ";
    // Shortening comes first, so a cut cannot split an escape; the escaped part may then be longer
    // than kShownBytes.
    text += Printable(Shortened(*part));
  }
  return text;
}

void ReportError(const char* program, const Error& error) {
  WriteErrorLine(std::string(program) + ": " + ErrorText(error) + "\n");
}

int ReportFailure(const char* program, const Error& error) {
  ReportError(program, error);
  return 1;
}

void ReportUsage(const char* usage) {
  WriteErrorLine(std::string("usage: ") + usage + "\n");
}

std::string SystemErrorText() {
  return errno == 0 ? std::string() : std::string(std::strerror(errno));
}

std::string OpenErrorText(const std::string& path) {
#ifdef _WIN32
  // Both the code and the errno text are saved before the attribute lookup, which may overwrite
  // them.
  const DWORD code = GetLastError();
  const std::string otherwise = SystemErrorText();
  const DWORD attributes = FileAttributesAnyLength(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return kIsDirectory;
  }
  return OpenErrorText(code, otherwise);
#else
  (void)path;
  return SystemErrorText();
#endif
}

}  // namespace common
