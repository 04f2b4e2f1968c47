#include "kinds.h"

#include <utility>

#include "list_fields.h"

namespace kinds {

namespace {

constexpr std::string_view kSox = "tool\\sox";
constexpr std::string_view kPcm2qsm = "tool\\pcm2qsm";
constexpr std::string_view kVgi2qfm = "tool\\vgi2qfm";
constexpr std::string_view kTfi2qfm = "tool\\tfi2qfm";

}  // namespace

const KindWork& WorkOfKind(std::string_view kind) {
  // The kind words in the order they are compared; at most one is equal.
  static const std::pair<std::string_view, KindWork> kKinds[] = {
      {"vgi", {Branch::kConvertFm, true, {kVgi2qfm}, {}, false, ".qfm"}},
      {"nul", {Branch::kEmptyEntry, false, {}, {}, false, {}}},
      {"wav", {Branch::kConvertWav, true, {kSox, kPcm2qsm}, {}, false, ".qsm"}},
      {"qsm", {Branch::kCopy, true, {}, "QSM File ", false, {}}},
      {"pcm", {Branch::kConvertPcm, true, {kPcm2qsm}, {}, false, ".qsm"}},
      {"tfi", {Branch::kConvertFm, true, {kTfi2qfm}, {}, false, ".qfm"}},
      {"qps", {Branch::kCopy, true, {}, "QPS File ", false, {}}},
      // A qfm line shows the output path, qsm and qps lines the source.
      {"qfm", {Branch::kCopy, true, {}, "QFM File ", true, {}}},
  };
  static const KindWork kNothing;
  for (const auto& [word, work] : kKinds) {
    if (word == kind) return work;
  }
  return kNothing;
}

bool IsKnownKind(std::string_view kind) {
  return WorkOfKind(kind).branch != Branch::kNone;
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

}  // namespace kinds
