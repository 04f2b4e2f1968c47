// Fuzz target: any bytes as one line of the instrument list.
//
// The field routines and the derived values must keep their invariants (a
// first field never holds its delimiter, FieldAt never ends in a space or
// NUL, a label holds no space and, in the C locale the target runs in, no
// capital letter) and agree with the plain version below, which follows
// the rules step by step with positions counted from 1.
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "list_fields.h"
#include "list_fields_support.h"

namespace {

using fuzz_check::Require;

// Character at position `p` (from 1) of `s`.
char At(const std::string& s, size_t p) { return s[p - 1]; }

// The delimiter: a quote mark, scanning from position 2, when the line
// begins with one; else a space, scanning from position 1.
char Delimiter(const std::string& line, size_t* start) {
  if (line.size() >= 1 && At(line, 1) == '"') {
    *start = 2;
    return '"';
  }
  *start = 1;
  return ' ';
}

// Position of the first `delimiter` at or after `from`, or 0 for none.
size_t FindFrom(const std::string& line, char delimiter, size_t from) {
  for (size_t p = from; p <= line.size(); ++p) {
    if (At(line, p) == delimiter) return p;
  }
  return 0;
}

std::string PlainFirstField(const std::string& line) {
  size_t start;
  const char delimiter = Delimiter(line, &start);
  if (start > line.size()) return "";
  std::string field;
  for (size_t p = start; p <= line.size() && At(line, p) != delimiter; ++p) {
    field += At(line, p);
  }
  return field;
}

std::string PlainFieldAt(const std::string& line, int n) {
  size_t start;
  const char delimiter = Delimiter(line, &start);
  size_t found = FindFrom(line, delimiter, start);  // pass 1
  for (int pass = 2; pass <= n; ++pass) {
    if (found == 0) return "";
    found = FindFrom(line, delimiter, found + 2);
  }
  if (found == 0) return "";
  std::string rest;
  for (size_t p = found + 1; p <= line.size(); ++p) rest += At(line, p);
  std::string field = PlainFirstField(rest);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) {
    field.pop_back();
  }
  return field;
}

std::string PlainReplaceAll(const std::string& text, const std::string& search,
                            const std::string& replacement) {
  std::string w = text;
  const size_t f = search.size();
  size_t p = 1;
  while (p + f <= w.size() + 1) {
    if (w.compare(p - 1, f, search) == 0) {
      w.replace(p - 1, f, replacement);
      p += f;
    } else {
      p += 1;
    }
  }
  return w;
}

std::string PlainStem(const std::string& name) {
  const size_t l = name.size();
  if (l == 0 || l == 4) return "";
  if (l <= 3) return name;
  return name.substr(0, l - 4);
}

std::string PlainLabel(const std::string& name) {
  std::string label = PlainReplaceAll(PlainStem(name), " ", "_");
  for (char& c : label) {
    if (std::isupper(static_cast<unsigned char>(c))) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return label;
}

bool EndsInSpaceOrNul(const std::string& s) {
  return !s.empty() && (s.back() == ' ' || s.back() == '\0');
}

void CheckFields(const std::string& line) {
  const std::string first = list_fields::FirstField(line);
  const char delimiter = !line.empty() && line[0] == '"' ? '"' : ' ';
  Require(first.find(delimiter) == std::string::npos,
          "the first field holds no delimiter");
  Require(first == PlainFirstField(line), "FirstField agrees with the rules");

  for (int n = 0; n <= 5; ++n) {
    const std::string field = list_fields::FieldAt(line, n);
    Require(!EndsInSpaceOrNul(field), "FieldAt ends in no space or NUL");
    // FirstField of the rest chose its own delimiter: a quoted field holds
    // no quote mark, any other no space.
    Require(field.find('"') == std::string::npos ||
                field.find(' ') == std::string::npos,
            "a field never holds its delimiter");
    Require(field == PlainFieldAt(line, n), "FieldAt agrees with the rules");
  }
}

void CheckDerived(const std::string& line) {
  const std::string baseDir = "D:\\snd";
  const list_fields::LineFields fields = list_fields::DeriveLine(line, baseDir);
  const std::string name = PlainFieldAt(line, 1);
  Require(fields.kind == PlainFirstField(line), "kind is the first field");
  Require(fields.sourceName == name, "sourceName is FieldAt 1");
  Require(fields.sourcePath == baseDir + "\\" + name,
          "sourcePath is baseDir, a backslash and sourceName");
  Require(list_fields::Stem(name) == PlainStem(name),
          "the stem agrees with the rules");
  Require(fields.label == PlainLabel(name), "the label agrees with the rules");
  Require(list_fields::Label(name) == fields.label, "Label gives the label");
  for (char c : fields.label) {
    Require(c != ' ', "a label holds no space");
    Require(c < 'A' || c > 'Z', "a label holds no capital letter");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  CheckFields(line);
  CheckDerived(line);
  // The rules are about one line; the same must hold for the stem of any
  // name, so the line is also taken as a source name.
  Require(list_fields::Stem(line) == PlainStem(line), "Stem agrees with the rules");
  Require(list_fields::Label(line) == PlainLabel(line), "Label agrees with the rules");
  return 0;
}
