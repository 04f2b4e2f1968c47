#include "kinds.h"

#include <utility>

#include "list_fields.h"

namespace kinds {

namespace {

constexpr std::string_view kPcm2qsm = "tool\\pcm2qsm";
constexpr std::string_view kVgi2qfm = "tool\\vgi2qfm";
constexpr std::string_view kTfi2qfm = "tool\\tfi2qfm";

// The kind words in the order they are compared; at most one is equal.
// Built on first use, so a caller at any time finds it made.
const std::pair<std::string_view, KindWork> (&Kinds())[8] {
  static const std::pair<std::string_view, KindWork> kinds[8] = {
      {"vgi", {Branch::kConvertFm, {kVgi2qfm}, {}, false, ".qfm"}},
      {"nul", {Branch::kEmptyEntry, {}, {}, false, {}}},
      {"wav", {Branch::kConvertWav, {kSox, kPcm2qsm}, {}, false, ".qsm"}},
      {"qsm", {Branch::kCopy, {}, "QSM File ", false, {}}},
      {"pcm", {Branch::kConvertPcm, {kPcm2qsm}, {}, false, ".qsm"}},
      {"tfi", {Branch::kConvertFm, {kTfi2qfm}, {}, false, ".qfm"}},
      {"qps", {Branch::kCopy, {}, "QPS File ", false, {}}},
      // A qfm line shows the output path, qsm and qps lines the source.
      {"qfm", {Branch::kCopy, {}, "QFM File ", true, {}}},
  };
  return kinds;
}

char AsciiLower(char c) {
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
  for (std::string_view blank : {"\t", "\v", "\f", "\r", "\xC2\xA0"}) {
    if (text.substr(0, blank.size()) == blank) return true;
  }
  return false;
}

}  // namespace

const KindWork& WorkOfKind(std::string_view kind) {
  static const KindWork kNothing;
  for (const auto& [word, work] : Kinds()) {
    if (word == kind) return work;
  }
  return kNothing;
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
    if ((rest.empty() && kind != word) || StartsWithOtherBlank(rest)) {
      return word;
    }
  }
  return std::string_view();
}

}  // namespace kinds
