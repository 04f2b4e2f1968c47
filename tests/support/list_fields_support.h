// The string routines of the list line rules in their plain form, for the
// tests and the fuzz target: the program itself derives a line's values
// in place (list_fields.h).
#pragma once

#include <string>

namespace list_fields {

// The first field of `line`, untrimmed.
std::string FirstField(const std::string& line);

// The label of `sourceName` (see AssignLabel).
std::string Label(const std::string& sourceName);

}  // namespace list_fields
