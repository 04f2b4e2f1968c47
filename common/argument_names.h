// Command-line arguments on Windows: taken in UTF-16 and turned into UTF-8
// by the programs whose names come only from their command line, and
// refused at the start of every program with one line that says why and
// what to do when they cannot name a file, instead of failing later on a
// name that does not exist.
//
// - A quote mark, which no Windows name can hold: the closing-backslash
//   trap of batch files. "%~dp0song\" ends in \", which the C runtime reads
//   as a quote mark inside the argument, not as its end, so the argument
//   runs on into the next one ("C:\mygame\song\" out" becomes
//   C:\mygame\song" out).
// - In instlist and instdeps, which take their arguments in the ANSI code
//   page (the code page of the lists they read), characters outside it:
//   such a character has become '?' and names another file than the user
//   typed.
// - In the other programs, which take any character, a lone UTF-16
//   surrogate, which stands for no character and has no UTF-8 form.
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

// For the top of main of instlist and instdeps, on Windows: reports the
// first unusable argument as "PROGRAM: ARGUMENT: cannot be a path: WHY" and
// returns `status`; returns 0 when there is none. Elsewhere (where both are
// ordinary characters of a name) it returns 0.
int RefuseUnusableArguments(const char* program, int argc, char** argv,
                            int status);

// For the top of main of every other program, right after PrepareProcess,
// in place of RefuseUnusableArguments. On Windows it makes UTF-8 the code
// page of every name the program hands to the system (name_code_page.h)
// and `*argv` the arguments of the wide command line in UTF-8, split by the
// C runtime's own rules as `*argv` was, so that a name in any characters
// reaches the program whole; then it reports the first unusable argument
// as RefuseUnusableArguments does and returns `status`, else 0. Elsewhere
// it changes nothing and returns 0.
int TakeUnicodeArguments(const char* program, int* argc, char*** argv,
                         int status);

}  // namespace common
