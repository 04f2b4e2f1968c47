#include "list_fields.h"

#include <cctype>

namespace list_fields {

namespace {

const char kQuote = '"';

// A line that starts with a quote mark is split at quote marks, scanning from
// the character after it; any other line at spaces, from its start.
char DelimiterOf(const std::string& line, size_t* start) {
  if (!line.empty() && line[0] == kQuote) {
    *start = 1;
    return kQuote;
  }
  *start = 0;
  return ' ';
}

}  // namespace

std::string FirstField(const std::string& line) {
  size_t start;
  char delimiter = DelimiterOf(line, &start);
  if (start >= line.size()) return std::string();
  size_t end = line.find(delimiter, start);
  if (end == std::string::npos) end = line.size();
  return line.substr(start, end - start);
}

std::string FieldAt(const std::string& line, int n) {
  size_t start;
  char delimiter = DelimiterOf(line, &start);
  size_t found = line.find(delimiter, start);
  // The character right after a delimiter always belongs to the field being
  // passed over, so each further search starts two past the last delimiter.
  for (int pass = 2; pass <= n && found != std::string::npos; ++pass) {
    found = line.find(delimiter, found + 2);
  }
  if (found == std::string::npos) return std::string();
  std::string field = FirstField(line.substr(found + 1));
  size_t keep = field.find_last_not_of(std::string(" \0", 2));
  field.resize(keep == std::string::npos ? 0 : keep + 1);
  return field;
}

std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement) {
  if (search.empty()) return text;
  std::string result;
  result.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(search); at != std::string::npos;
       at = text.find(search, from)) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + search.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::string Stem(const std::string& sourceName) {
  if (sourceName.size() < 4) return sourceName;
  return sourceName.substr(0, sourceName.size() - 4);
}

std::string Label(const std::string& sourceName) {
  std::string label = ReplaceAll(Stem(sourceName), " ", "_");
  for (char& c : label) {
    int byte = static_cast<unsigned char>(c);
    if (std::isupper(byte)) c = static_cast<char>(std::tolower(byte));
  }
  return label;
}

LineFields DeriveLine(const std::string& line, const std::string& baseDir) {
  LineFields fields;
  fields.kind = FirstField(line);
  fields.sourceName = FieldAt(line, 1);
  fields.sourcePath = baseDir + "\\" + fields.sourceName;
  fields.label = Label(fields.sourceName);
  return fields;
}

}  // namespace list_fields
