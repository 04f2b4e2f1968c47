// Dependency files in the form a C compiler writes with -MD -MP, which
// make (through include), Ninja (depfile =) and CMake (DEPFILE) all read:
//
// a first rule "target:" with one input on each following line (every line
// but the last ending in a backslash that continues the rule); when the run
// makes other files beside the target, a second rule for the target that
// has them as its prerequisites; then for each of these files a rule
// "file:" with nothing to do. So a build does not stop on an input deleted
// since the file was written but runs the rule again, and a made file that
// was deleted (a file without a rule to make it and no prerequisites is
// out of date when it is missing, to make and to Ninja) makes the target
// out of date, so the rule runs again and makes it anew.
#pragma once

#include <string>
#include <vector>

namespace depfile {

// Who reads the file back: make or Ninja straight away, or CMake (DEPFILE),
// which rewrites it for Ninja and writes '$' and '#' there unescaped, so
// that Ninja ends a name at either and the rule runs on every build.
enum class Reader { kMakeOrNinja, kCMake };

// Why make or Ninja cannot read `name` back exactly from such a file, and
// what either would do with it instead; "" for a name that is written
// exactly. Besides the names EscapeName refuses for any reader: a control
// byte (a tab separates names), '=' (make takes "x!=cmd:" for a shell
// assignment and runs cmd), ';' (a recipe follows), a colon other than a
// drive letter's (it ends a target), '%' (a pattern), '*' or '?'
// (wildcards), '|' (order-only prerequisites), a leading '~' (a home
// directory), a name of the form archive(member), and the bytes at which
// Ninja ends a name: ' " & ` < > ^ (it would run the rule on every build);
// for Reader::kCMake also '$' and '#'.
std::string NameProblem(const std::string& name,
                        Reader reader = Reader::kMakeOrNinja);

// `name` written as one file name of such a file: a space and '#' behind a
// backslash (with the backslashes right before them doubled), '$' as "$$";
// every other byte as it is. A colon stays a colon, as the compilers write
// it: CMake would read "\:" as a directory separator and a colon, and a
// drive letter (C:) needs none. Returns false with the reason in
// `why` for a name no reader can take back: an empty one, one holding a
// NUL byte, a CR or an LF, or one ending in a backslash or a colon, and
// every name with a NameProblem for `reader`.
bool EscapeName(const std::string& name, std::string* escaped,
                std::string* why, Reader reader = Reader::kMakeOrNinja);

// The whole file for `target`, its `inputs` and the other files the rule
// makes (`made`), lines ending in LF. Returns false with the reason in `why`
// when a name cannot be written for `reader`.
bool Format(const std::string& target, const std::vector<std::string>& inputs,
            const std::vector<std::string>& made, std::string* text,
            std::string* why, Reader reader = Reader::kMakeOrNinja);

}  // namespace depfile
