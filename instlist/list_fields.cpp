#include "list_fields.h"

#include <array>
#include <cctype>
#include <string_view>

namespace list_fields {

namespace {

const char kQuote = '"';

// A line that starts with a quote mark is split at quote marks, scanning from
// the character after it; any other line at spaces, from its start.
char DelimiterOf(std::string_view line, size_t* start) {
  if (!line.empty() && line[0] == kQuote) {
    *start = 1;
    return kQuote;
  }
  *start = 0;
  return ' ';
}

// A field as a view into the line, so a line's values are found without
// copies and only the values kept are copied.
std::string_view FieldAtView(std::string_view line, int n) {
  size_t start;
  char delimiter = DelimiterOf(line, &start);
  size_t found = line.find(delimiter, start);
  // The character right after a delimiter always belongs to the field being
  // passed over, so each further search starts two past the last delimiter.
  for (int pass = 2; pass <= n && found != std::string_view::npos; ++pass) {
    found = line.find(delimiter, found + 2);
  }
  if (found == std::string_view::npos) return std::string_view();
  std::string_view field = FirstFieldView(line.substr(found + 1));
  size_t keep = field.find_last_not_of(std::string_view(" \0", 2));
  return field.substr(0, keep == std::string_view::npos ? 0 : keep + 1);
}

std::string_view StemView(std::string_view sourceName) {
  if (sourceName.size() < 4) return sourceName;
  return sourceName.substr(0, sourceName.size() - 4);
}

// The label form of every byte: a space becomes an underscore, an upper-case
// letter of the character-type locale its lower-case letter, any other byte
// stays. Built on first use, which comes after start-up has taken the locale.
const std::array<char, 256>& LabelBytes() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> bytes;
    for (int byte = 0; byte < 256; ++byte) {
      int mapped = std::isupper(byte) ? std::tolower(byte) : byte;
      bytes[byte] = static_cast<char>(byte == ' ' ? '_' : mapped);
    }
    return bytes;
  }();
  return table;
}

}  // namespace

std::string_view FirstFieldView(std::string_view line) {
  size_t start;
  char delimiter = DelimiterOf(line, &start);
  if (start >= line.size()) return std::string_view();
  size_t end = line.find(delimiter, start);
  if (end == std::string_view::npos) end = line.size();
  return line.substr(start, end - start);
}

std::string FieldAt(const std::string& line, int n) {
  return std::string(FieldAtView(line, n));
}

std::string Stem(const std::string& sourceName) {
  return std::string(StemView(sourceName));
}

// The stem with every space replaced by an underscore, done in place, then
// lower-cased.
void AssignLabel(std::string_view sourceName, std::string* label) {
  const std::array<char, 256>& labelBytes = LabelBytes();
  label->assign(StemView(sourceName));
  for (char& c : *label) c = labelBytes[static_cast<unsigned char>(c)];
}

void DeriveLine(const std::string& line, const std::string& baseDir,
                LineFields* fields) {
  fields->kind.assign(FirstFieldView(line));
  fields->sourceName.assign(FieldAtView(line, 1));
  fields->sourcePath.assign(baseDir).append(1, '\\').append(fields->sourceName);
  AssignLabel(fields->sourceName, &fields->label);
}

LineFields DeriveLine(const std::string& line, const std::string& baseDir) {
  LineFields fields;
  DeriveLine(line, baseDir, &fields);
  return fields;
}

}  // namespace list_fields
