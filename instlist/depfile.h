// Dependency files in the form a C compiler writes with -MD -MP, which
// make (through include), Ninja (depfile =) and CMake (DEPFILE) all read:
//
// a first rule "target:" with one input on each following line (every line
// but the last ending in a backslash that continues the rule), then for
// each input a rule "input:" with nothing to do, so a build does not stop
// on an input deleted since the file was written but runs the rule again.
#pragma once

#include <string>
#include <vector>

namespace depfile {

// `name` written as one file name of such a file: a space and '#' behind a
// backslash (with the backslashes right before them doubled), '$' as "$$";
// every other byte as it is. A colon stays a colon, as the compilers write
// it: CMake would read "\:" as a directory separator and a colon, and a
// drive letter (C:) needs none. Returns false with the reason in
// `why` for a name no reader can take back: an empty one, one holding a
// NUL byte, a CR or an LF, or one ending in a backslash or a colon.
bool EscapeName(const std::string& name, std::string* escaped,
                std::string* why);

// The whole file for `target` and its `inputs`, lines ending in LF. Returns
// false with the reason in `why` when a name cannot be written.
bool Format(const std::string& target, const std::vector<std::string>& inputs,
            std::string* text, std::string* why);

}  // namespace depfile
