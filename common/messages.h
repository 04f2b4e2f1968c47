// One-line error reports on standard error, shared by every program:
// "program: what failed: why", with control bytes escaped so a line stays one
// line and shows what a name or value really holds.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// What went wrong and with which file: reported as "program: file: what".
struct Failure {
  std::string file;
  std::string what;
};

// `text` with every control byte (below 32, and 127) written as an escape:
// \n, \r, \t, or \xNN. Other bytes stay as they are.
std::string Printable(const std::string& text);

// The most bytes of a text that a message shows: a longer text (a name or
// value from a damaged list, say) shows its first and last
// kShownBytes / 2 bytes around a note of how much was left out, so one
// error line stays readable and small whatever it quotes. Far above any
// real path.
constexpr std::size_t kShownBytes = 2048;

// `text` cut to kShownBytes as above; a cut never splits the bytes of one
// UTF-8 character. A text that fits is returned as it is.
std::string Shortened(const std::string& text);

// `words` as a string, read from where the program stores them: the
// compiler cannot see which text it is, so it copies the words whole from
// the program's data rather than writing a short literal as immediate
// 8-byte pieces into the code, where a piece such as "algorith" reads as a
// misspelt word to the spelling check Debian's lintian runs on packaged
// programs. For the field names that messages are built from.
std::string StoredWords(const char* words);

// Prints "program: what failed: why" as one line on standard error, with
// the bytes of `whatFailed` and `why` Shortened and shown by Printable.
void ReportError(const char* program, const std::string& whatFailed,
                 const std::string& why);

// ReportError with the file as what failed: "program: file: what".
// Returns 1, the exit status of a failed run, for a `return` from main.
int ReportFailure(const char* program, const Failure& failure);

// Prints "usage: <usage>" as one line on standard error.
void ReportUsage(const char* usage);

// The reason of the last failed C library call, or "" when it left none.
std::string SystemErrorText();

// The reason of a failed open of an input for reading, taken right after
// it: SystemErrorText(), except on Windows for a file that another program
// holds open without sharing it, which is said to be in use.
std::string OpenErrorText();

}  // namespace common
