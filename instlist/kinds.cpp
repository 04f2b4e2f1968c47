#include "kinds.h"

#include <utility>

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
      {"vgi", {Branch::kConvertFm, true, {kVgi2qfm}, {}, false}},
      {"nul", {Branch::kEmptyEntry, false, {}, {}, false}},
      {"wav", {Branch::kConvertWav, true, {kSox, kPcm2qsm}, {}, false}},
      {"qsm", {Branch::kCopy, true, {}, "QSM File ", false}},
      {"pcm", {Branch::kConvertPcm, true, {kPcm2qsm}, {}, false}},
      {"tfi", {Branch::kConvertFm, true, {kTfi2qfm}, {}, false}},
      {"qps", {Branch::kCopy, true, {}, "QPS File ", false}},
      // A qfm line shows the output path, qsm and qps lines the source.
      {"qfm", {Branch::kCopy, true, {}, "QFM File ", true}},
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

}  // namespace kinds
