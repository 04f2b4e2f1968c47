#include "line_judgement.h"

#include <cstdio>

#include "depfile.h"
#include "driver_file.h"
#include "file_stamp.h"
#include "files.h"
#include "label_check.h"
#include "list_encoding.h"
#include "wav_length.h"

namespace line_judgement {

const char kCommentAdvice[] =
    "a line meant to be skipped starts with ; or #";

bool Verdict::Fails() const {
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::kError) return true;
  }
  return false;
}

bool Verdict::Stops() const {
  for (const Finding& finding : findings) {
    if (finding.stopsLine) return true;
  }
  return false;
}

SourceLook SystemSourceLooks::Look(const std::string& path) {
  SourceLook look;
  const platform::FileStamp stamp = platform::StampFile(path);
  look.exists = stamp.exists;
  look.regular = stamp.regular;
  look.size = stamp.size;
  // Only a regular file is opened: a FIFO named by a line would hang.
  if (!stamp.regular) return look;
  std::string why;
  FILE* file = platform::OpenForReading(path, &why);
  if (file == nullptr) {
    look.regular = false;  // unread: judged as a file that is not there
    return look;
  }
  look.head.resize(kLookBytes);
  look.head.resize(std::fread(look.head.data(), 1, look.head.size(), file));
  std::fclose(file);
  return look;
}

namespace {

// The judgement of one line as it is made.
// "list line N (kind)", which names the line in reports and warnings.
std::string LineName(std::int64_t lineIndex, const std::string& kind) {
  return "list line " + std::to_string(lineIndex + 1) + " (" + kind + ")";
}

struct Judging {
  const std::string& line;
  std::int64_t lineIndex;
  Verdict* verdict;

  std::string LineName() const {
    return line_judgement::LineName(lineIndex, verdict->fields.kind);
  }
  void Error(const std::string& what, const std::string& why, bool stops) {
    verdict->findings.push_back({Severity::kError, stops, false, what, why});
  }
  void Warning(const std::string& why, bool dependencyName = false) {
    verdict->findings.push_back(
        {Severity::kWarning, false, dependencyName, LineName(), why});
  }
};

// The finding of a first line that shows an editor's encoding the list is
// not read in: UTF-16 and a byte-order mark fail the run; lone CRs only
// when they cost an instrument.
void JudgeEncoding(const std::string& line, bool endedAtLf,
                   const RunState& state, Verdict* verdict) {
  const list_encoding::EncodingFinding encoding =
      list_encoding::JudgeEncoding(line, endedAtLf);
  if (encoding.words.empty()) return;
  verdict->findings.push_back(
      {encoding.fails ? Severity::kError : Severity::kWarning, false, false,
       state.listPath, encoding.words});
}

// Why a line of no kind word is plainly meant as one; "" when it is not.
std::string MeantKindReason(const list_fields::LineFields& fields) {
  const std::string& kind = fields.kind;
  if (kind.empty() || kind[0] == ';' || kind[0] == '#') return "";
  std::string_view meant = kinds::ResembledKind(kind);
  if (!meant.empty()) {
    return "it resembles " + std::string(meant) +
           ", but kind words are lower case and followed by one space";
  }
  meant = kinds::MistypedKind(kind);
  if (!meant.empty()) {
    return "it resembles the kind word " + std::string(meant);
  }
  meant = kinds::KindOfExtension(fields.sourceName);
  if (!meant.empty()) {
    return "it names " + fields.sourceName + ", a file of the kind " +
           std::string(meant);
  }
  return "";
}

// On a wav or pcm line a quoted name with a space lends its second word to
// the rate, which is read at single spaces only: `wav "Big Hit.wav" 8000`
// has the rate `Hit.wav"`. The quoted name, or "" when the line has none
// with a space.
std::string QuotedNameWithSpace(const std::string& line, const std::string& kind) {
  const size_t open = kind.size() + 1;
  if (line.empty() || line[0] == '"' || open >= line.size() ||
      line[open] != '"') {
    return "";
  }
  const size_t close = line.find('"', open + 1);
  const std::string quoted = line.substr(
      open, close == std::string::npos ? std::string::npos : close - open + 1);
  return quoted.find(' ') == std::string::npos ? "" : quoted;
}

// The kind word whose lines copy or convert a file of `look`; "" for none.
std::string_view KindTaking(driver_file::Look look) {
  switch (look) {
    case driver_file::Look::kQfm: return "qfm";
    case driver_file::Look::kQsm: return "qsm";
    case driver_file::Look::kWav: return "wav";
    case driver_file::Look::kTfi: return "tfi";
    case driver_file::Look::kVgi: return "vgi";
    default: return "";
  }
}

// What a file of `look` looks like, and the kind word that takes it.
std::string WhatItLooksLike(const SourceLook& look) {
  std::string words =
      "it looks like " + driver_file::LooksLike(look.head, look.size);
  const std::string_view word =
      KindTaking(driver_file::LookOf(look.head, look.size));
  if (!word.empty()) words += "; the kind word " + std::string(word) + " takes it";
  return words;
}

// Why the source of a line of `kind` is plainly not what the kind reads;
// "" when it may be. QPS files, whose layout is not fixed here, and the
// converters' inputs, which the converters check, are not judged.
std::string WrongType(kinds::Kind kind, const SourceLook& look) {
  if (!look.regular) return "";
  const driver_file::Look looks = driver_file::LookOf(look.head, look.size);
  switch (kind) {
    case kinds::Kind::kQfm:
      if (looks == driver_file::Look::kQfm) return "";
      return "no QFM file: " + WhatItLooksLike(look);
    case kinds::Kind::kQsm:
      if (driver_file::IsQsm(look.head, look.size)) return "";
      return "no QSM file: " + WhatItLooksLike(look);
    case kinds::Kind::kPcm:
      if (looks != driver_file::Look::kWav) return "";
      return "no raw sample: it looks like a WAV file, whose header would be "
             "played as sound; the kind word wav takes it";
    default:
      return "";
  }
}

}  // namespace

Verdict JudgeLine(const std::string& line, std::int64_t lineIndex,
                  bool endedAtLf, const RunState& state, SourceLooks* looks) {
  Verdict verdict;
  Judging judging{line, lineIndex, &verdict};
  list_fields::DeriveLine(line, state.baseDir, &verdict.fields);
  const list_fields::LineFields& fields = verdict.fields;
  if (lineIndex == 0) JudgeEncoding(line, endedAtLf, state, &verdict);
  const kinds::KindWork& work = kinds::WorkOfKind(fields.kind);
  verdict.kind = work.kind;
  if (work.branch == kinds::Branch::kNone) {
    // A first line in an odd encoding matches nothing for that reason
    // alone, which its finding says.
    if (!verdict.findings.empty()) return verdict;
    const std::string reason = MeantKindReason(fields);
    if (!reason.empty()) {
      judging.Error(judging.LineName() + ": skipped, no kind word",
                    reason + "; " + kCommentAdvice, false);
    }
    return verdict;
  }
  if (work.branch == kinds::Branch::kEmptyEntry) return verdict;

  verdict.madeName = kinds::MadeName(work, fields.sourceName);
  verdict.madePath = InOutDir(state, verdict.madeName);
  verdict.madeFormat = work.madeFormat;
  const bool sample = work.branch == kinds::Branch::kConvertWav ||
                      work.branch == kinds::Branch::kConvertPcm;
  const std::string nothingDone = judging.LineName() +
      (work.branch == kinds::Branch::kCopy ? ": nothing copied"
                                           : ": nothing started");
  if (sample) {
    verdict.rate = list_fields::FieldAt(line, 2);
    verdict.variant = list_fields::FieldAt(line, 3);
    const std::string warning = MissingRateWarning(
        verdict.rate, verdict.variant, work.branch == kinds::Branch::kConvertWav);
    if (!warning.empty()) judging.Warning(warning);
  }
  // A name left out (two spaces after the kind word) would name the base
  // directory itself.
  if (fields.sourceName.empty()) {
    judging.Error(nothingDone, "no file name after the kind word", true);
    return verdict;
  }
  const std::string quoted =
      sample ? QuotedNameWithSpace(line, fields.kind) : std::string();
  if (!quoted.empty()) {
    judging.Error(nothingDone,
                  "the rate was read from inside the quoted name " + quoted +
                      ", as fields after the name are counted at every "
                      "space; rename the file so that its name has no spaces",
                  true);
  }
  const SourceLook source = looks->Look(fields.sourcePath);
  const std::string wrongType = WrongType(work.kind, source);
  if (!wrongType.empty()) {
    judging.Error(nothingDone, fields.sourcePath + " is " + wrongType, true);
  }
  if (work.branch == kinds::Branch::kConvertWav && source.regular) {
    const std::optional<wav_length::WavShape> shape =
        wav_length::ShapeOf(source.head, source.size);
    if (shape) verdict.soxSamples = wav_length::SamplesAt(*shape, verdict.rate);
  }
  if (std::optional<Finding> name = DependencyNameFinding(
          verdict, lineIndex, depfile::Reader::kMakeOrNinja)) {
    verdict.findings.push_back(*name);
  }
  return verdict;
}

std::optional<Finding> DependencyNameFinding(const Verdict& verdict,
                                             std::int64_t lineIndex,
                                             depfile::Reader reader) {
  // A name holding a NUL byte names another file, which the line's work
  // reports as it refuses the line.
  for (const std::string& path : {verdict.fields.sourcePath, verdict.madePath}) {
    if (path.find('\0') != std::string::npos) break;
    const std::string native = platform::NativePath(path);
    const std::string problem = depfile::NameProblem(native, reader);
    if (problem.empty()) continue;
    const std::string cannot =
        reader == depfile::Reader::kCMake
            ? "CMake cannot hand the name " + native +
                  " on to Ninja in a dependency file ("
            : "make and Ninja cannot read the name " + native +
                  " back from a dependency file (";
    return Finding{Severity::kWarning, false, true,
                   LineName(lineIndex, verdict.fields.kind),
                   cannot + problem + "); rename the file"};
  }
  return std::nullopt;
}

std::string MissingRateWarning(const std::string& rate,
                               const std::string& variant, bool throughSox) {
  if (!rate.empty()) return "";
  if (throughSox) {
    return "no rate: sox keeps the sound's own rate, while the sample is "
           "marked with the driver's default rate";
  }
  if (variant != "v1") {
    return "no rate: the sample is marked with the driver's default rate; "
           "write v1 as the fourth field when that is meant";
  }
  return "";
}

std::vector<Finding> LabelFindings(
    const std::vector<pointer_list::IncludeBlock>& blocks) {
  std::vector<Finding> findings;
  for (const label_check::LabelWarning& warning :
       label_check::LabelWarnings(blocks)) {
    findings.push_back(
        {Severity::kWarning, false, false, warning.what, warning.warning});
  }
  return findings;
}

}  // namespace line_judgement
