/*
 * Answers questions about kind words by scanning one fixed table from front to back. Some lookups
 * start from the word itself, others from a Kind value or a file name, and the KindWork they reach
 * then tells what the line reads and what its output is called. Exact lookups compare bytes, while
 * the two guesses at a misspelt word ignore ASCII letter case and depend on the exact lookup
 * having no answer for that text.
 */
#include "kinds.h"

#include <span>
#include <utility>

#include "list_fields.h"

namespace kinds {

namespace {

constexpr std::string_view kPcm2qsm = "tool\\pcm2qsm";
constexpr std::string_view kVgi2qfm = "tool\\vgi2qfm";
constexpr std::string_view kTfi2qfm = "tool\\tfi2qfm";

// The kind words in the order they are compared; at most one is equal.
// Built on first use, so a caller at any time finds it made.
std::span<const std::pair<std::string_view, KindWork>> Kinds() {
  // The static array lives until the program ends, so the references and views that the lookups
  // return stay valid after they return.
  static const std::pair<std::string_view, KindWork> kinds[] = {
      {"vgi", {.branch = Branch::kConvertFm,
               .programs = {kVgi2qfm},
               .madeExtension = ".qfm",
               .kind = Kind::kVgi,
               .madeFormat = Format::kQfm,
               .sourceExtension = ".vgi"}},
      {"nul", {.branch = Branch::kEmptyEntry, .kind = Kind::kNul}},
      {"wav", {.branch = Branch::kConvertWav,
               .programs = {kSox, kPcm2qsm},
               .madeExtension = ".qsm",
               .kind = Kind::kWav,
               .madeFormat = Format::kQsm,
               .sourceExtension = ".wav"}},
      {"qsm", {.branch = Branch::kCopy,
               .copyText = "QSM File ",
               .kind = Kind::kQsm,
               .madeFormat = Format::kQsm,
               .sourceExtension = ".qsm"}},
      {"pcm", {.branch = Branch::kConvertPcm,
               .programs = {kPcm2qsm},
               .madeExtension = ".qsm",
               .kind = Kind::kPcm,
               .madeFormat = Format::kQsm,
               .sourceExtension = ".pcm"}},
      {"tfi", {.branch = Branch::kConvertFm,
               .programs = {kTfi2qfm},
               .madeExtension = ".qfm",
               .kind = Kind::kTfi,
               .madeFormat = Format::kQfm,
               .sourceExtension = ".tfi"}},
      {"qps", {.branch = Branch::kCopy,
               .copyText = "QPS File ",
               .kind = Kind::kQps,
               .madeFormat = Format::kQps,
               .sourceExtension = ".qps"}},
      // A qfm line shows the output path, qsm and qps lines the source.
      {"qfm", {.branch = Branch::kCopy,
               .copyText = "QFM File ",
               .copyShowsOutput = true,
               .kind = Kind::kQfm,
               .madeFormat = Format::kQfm,
               .sourceExtension = ".qfm"}},
  };
  return kinds;
}

char AsciiLower(char c) {
  // Only 'A' to 'Z' change ('W' gives 'w'); bytes of 0x80 and up pass through, whatever the
  // locale.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The blanks that an editor or a copy from a web page may put where the
// one space belongs.
bool StartsWithOtherBlank(std::string_view text) {
  // The last blank is two bytes, the UTF-8 no-break space. substr clamps its length, so a text
  // shorter than a blank compares unequal.
  for (std::string_view blank : {"\t", "\v", "\f", "\r", "\xC2\xA0"}) {
    if (text.substr(0, blank.size()) == blank) return true;
  }
  return false;
}

}  // namespace

const KindWork& WorkOfKind(std::string_view kind) {
  // Static because the function returns a reference; its branch is kNone, which is how IsKnownKind
  // tells an unknown word.
  static const KindWork kNothing;
  for (const auto& [word, work] : Kinds()) {
    if (word == kind) return work;
  }
  return kNothing;
}

std::string_view KindWord(Kind kind) {
  for (const auto& [word, work] : Kinds()) {
    if (work.kind == kind) return word;
  }
  return std::string_view();
}

std::string_view KindOfExtension(std::string_view name) {
  for (const auto& [word, work] : Kinds()) {
    const std::string_view extension = work.sourceExtension;
    // "nul" has no source extension, and an empty one would match every name. The strict size test
    // keeps the subtraction from wrapping and leaves a bare ".wav" without a kind.
    if (!extension.empty() && name.size() > extension.size() &&
        EqualIgnoringAsciiCase(name.substr(name.size() - extension.size()),
                               extension)) {
      return word;
    }
  }
  return std::string_view();
}

bool IsKnownKind(std::string_view kind) {
  return WorkOfKind(kind).branch != Branch::kNone;
}

bool ReadsSource(const KindWork& work) {
  return work.branch != Branch::kNone && work.branch != Branch::kEmptyEntry;
}

std::string MadeName(const KindWork& work, const std::string& sourceName) {
  switch (work.branch) {
    case Branch::kConvertFm:
    case Branch::kConvertWav:
    case Branch::kConvertPcm:
      return list_fields::Stem(sourceName) + std::string(work.madeExtension);
    case Branch::kCopy:
      return sourceName;
    case Branch::kEmptyEntry:
    case Branch::kNone:
      break;
  }
  return "";
}

std::string_view ResembledKind(std::string_view kind) {
  for (const auto& entry : Kinds()) {
    const std::string_view word = entry.first;
    if (kind.size() < word.size() ||
        !EqualIgnoringAsciiCase(kind.substr(0, word.size()), word)) {
      continue;
    }
    const std::string_view rest = kind.substr(word.size());
    // "WAV" leaves an empty rest but differs from "wav", so it counts; "wav" itself does not.
    // "wavx" leaves "x", which is no blank, and the search goes on.
    if ((rest.empty() && kind != word) || StartsWithOtherBlank(rest)) {
      return word;
    }
  }
  return std::string_view();
}

namespace {

// True when `a` becomes `b` by one edit: a letter changed, added or
// dropped, or two neighbouring letters swapped (letter case ignored).
bool OneEditApart(std::string_view a, std::string_view b) {
  // With the longer text in `a`, the unsigned subtraction cannot wrap, and an added and a dropped
  // letter become one case.
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  size_t i = 0;
  while (i < b.size() && AsciiLower(a[i]) == AsciiLower(b[i])) ++i;
  if (i == b.size()) return a.size() != b.size();  // one added at the end
  if (a.size() != b.size()) {
    // Skips the extra letter of `a`: "waav" and "wav" differ at index 2, and "v" equals "v" after
    // it.
    return EqualIgnoringAsciiCase(a.substr(i + 1), b.substr(i));
  }
  if (EqualIgnoringAsciiCase(a.substr(i + 1), b.substr(i + 1))) return true;
  // For "tif" and "tfi" i is 1: 'i' and 'f' cross over and nothing follows. The bound on i + 1
  // comes first, as the indexing and substr(i + 2) rely on it.
  return i + 1 < a.size() && AsciiLower(a[i]) == AsciiLower(b[i + 1]) &&
         AsciiLower(a[i + 1]) == AsciiLower(b[i]) &&
         EqualIgnoringAsciiCase(a.substr(i + 2), b.substr(i + 2));
}

}  // namespace

std::string_view MistypedKind(std::string_view kind) {
  // Kind words can be one edit apart themselves: without this test "qfm" would be taken for a slip
  // of "qsm".
  if (IsKnownKind(kind)) return std::string_view();
  for (const auto& entry : Kinds()) {
    // The first match in table order wins: "qxm" is as near to "qfm" as to "qsm" and gives "qsm".
    if (OneEditApart(kind, entry.first)) return entry.first;
  }
  return std::string_view();
}

}  // namespace kinds
