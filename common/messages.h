// One-line error reports on standard error, shared by every program:
// "program: FILE: what failed: why", with control bytes escaped so a line
// stays one line and shows what a name or value really holds. Every failure
// is carried in one Error and printed by one formatter, so the same failure
// reads the same in every program and one pattern in an editor or a build
// log ("^[a-z0-9]+: [^:]+: ") finds them all.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace common {

// The words of what failed, the same in every program for the same step.
// A failure on a file names the file first and these words next:
// "celltranspose: no.bin: cannot open: No such file or directory".
inline constexpr char kCannotOpen[] = "cannot open";        // an input
inline constexpr char kCannotRead[] = "cannot read";        // an open input
inline constexpr char kCannotCreate[] = "cannot create";    // a new file or directory
inline constexpr char kCannotWrite[] = "cannot write";      // an output being written
inline constexpr char kCannotReplace[] = "cannot replace";  // an output taking its name
inline constexpr char kCannotDelete[] = "cannot delete";
inline constexpr char kCannotCopy[] = "cannot copy";
inline constexpr char kCannotStart[] = "cannot start";      // a program
inline constexpr char kCannotBeAPath[] = "cannot be a path";  // an argument
inline constexpr char kWarning[] = "warning";  // reported, but the run goes on

// The reason a program gives itself where the system has no words of its
// own for the condition (elsewhere the reason is the system's text): on
// Windows, which says only "Access is denied", a directory; a file that
// another program holds is kInUseText (system_error.h) there.
inline constexpr char kIsDirectory[] = "is a directory";

// A failure: the file (or argument, or list line) it concerns, what failed
// (the words above, or the words of a check: "is longer than 4096 bytes")
// and why. Any part may be empty and is then left out of the report.
struct Error {
  Error() = default;
  Error(std::string onFile, std::string failed, std::string why)
      : file(std::move(onFile)), whatFailed(std::move(failed)),
        reason(std::move(why)) {}

  std::string file;
  std::string whatFailed;
  std::string reason;
};

// The one form of every report: "file: what failed: reason", the parts
// that are not empty joined by ": ", each Shortened and shown by Printable.
std::string ErrorText(const Error& error);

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

// Prints "program: " and ErrorText(error) as one line on standard error.
void ReportError(const char* program, const Error& error);

// ReportError, then returns 1, the exit status of a failed run, for a
// `return` from main.
int ReportFailure(const char* program, const Error& error);

// Prints "usage: <usage>" as one line on standard error.
void ReportUsage(const char* usage);

// The reason of the last failed C library call, or "" when it left none.
std::string SystemErrorText();

// The reason of a failed open of the input at `path` for reading, taken
// right after it: SystemErrorText(), except on Windows for a directory,
// which is said to be one (kIsDirectory), and for a file that another
// program holds open without sharing it, which is said to be in use.
std::string OpenErrorText(const std::string& path);

}  // namespace common
