// Command-line arguments that cannot name a file on Windows, refused at the
// start of every program with one line that says why and what to do,
// instead of failing later on a name that does not exist.
//
// - A quote mark, which no Windows name can hold: the closing-backslash
//   trap of batch files. "%~dp0song\" ends in \", which the C runtime reads
//   as a quote mark inside the argument, not as its end, so the argument
//   runs on into the next one ("C:\mygame\song\" out" becomes
//   C:\mygame\song" out).
// - Characters outside the ANSI code page: the programs get their arguments
//   in that code page, where such a character has become '?', and so name
//   another file than the user typed.
#pragma once

#include <optional>
#include <string>

namespace common {

struct UnusableArgument {
  std::string argument;  // as the program got it
  std::string why;
};

// The first argument that holds a quote mark, with the reason naming the
// trap and its fix; nothing when none does.
std::optional<UnusableArgument> QuotedArgumentIn(int argc, char** argv);

// For the top of main, on Windows: reports the first unusable argument as
// "PROGRAM: ARGUMENT: cannot be a path: WHY" and returns `status`; returns
// 0 when there is none. Elsewhere (where both are ordinary characters of a
// name) it returns 0.
int RefuseUnusableArguments(const char* program, int argc, char** argv,
                            int status);

}  // namespace common
