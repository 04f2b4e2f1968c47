// Splitting one line of the instrument list into its fields, and the values
// derived from them.
//
// Fields are separated by single spaces; a line that begins with a quote mark
// is split at quote marks instead, which lets the first field hold spaces.
// Nothing reports an error: a field that is not there is the empty string.
#pragma once

#include <string>
#include <string_view>

namespace list_fields {

// The first field of `line`, untrimmed, as a view into `line`.
std::string_view FirstFieldView(std::string_view line);

// The field that follows the first `n` fields (n >= 1), with trailing spaces
// and NUL bytes removed.
std::string FieldAt(const std::string& line, int n);

// `sourceName` without its last four characters; a name of one to three
// characters is its own stem.
std::string Stem(const std::string& sourceName);

// Sets `label` to the label of `sourceName`: its stem with spaces as
// underscores, lower-cased by the character-type locale (taken once at
// start-up).
void AssignLabel(std::string_view sourceName, std::string* label);

// What the run needs of every line read, before its kind is looked at.
struct LineFields {
  std::string kind;
  std::string sourceName;
  std::string sourcePath;  // baseDir + "\" + sourceName
  std::string label;
};

LineFields DeriveLine(const std::string& line, const std::string& baseDir);

// The same into `fields`, whose strings keep the room they already have: a
// run derives every line it reads into one LineFields, so long lists cost no
// allocation per line.
void DeriveLine(const std::string& line, const std::string& baseDir,
                LineFields* fields);

}  // namespace list_fields
