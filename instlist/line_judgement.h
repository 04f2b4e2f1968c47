// The one judgement of an instrument list line, which instlist acts on,
// instdeps takes its files and name checks from, and instreport shows: the
// line's kind, fields, label, the file it makes and that file's format, and
// every finding with its severity and words. Pure: it looks at its source
// only through a SourceLooks, and prints, starts and writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "depfile.h"
#include "kinds.h"
#include "list_fields.h"
#include "pointer_list.h"
#include "run_state.h"

namespace line_judgement {

enum class Severity {
  kWarning,  // told; the run's status stays
  kError,    // the run fails
};

struct Finding {
  Severity severity = Severity::kError;
  // The line's work is not done for it: nothing is started or copied (the
  // line keeps its entry in the pointer list).
  bool stopsLine = false;
  // A name that make or Ninja cannot read back exactly from a dependency
  // file: a warning to instlist, a refusal to instdeps.
  bool dependencyName = false;
  // What the finding concerns ("list line 3 (wav): nothing started", or the
  // list's path) and why, as the report line "program: what: why" and the
  // warning line "program: what: warning: why" put them.
  std::string what;
  std::string why;
};

// What the file system says of a line's source.
struct SourceLook {
  bool exists = false;
  bool regular = false;  // only a regular file's bytes are looked at
  std::uint64_t size = 0;
  std::string head;  // its first bytes, up to kLookBytes
};

// The bytes of a source's start that the judgement looks at: enough for
// driver_file's rules and a WAV file's header (wav_length.h).
constexpr std::size_t kLookBytes = 4096;

class SourceLooks {
 public:
  virtual ~SourceLooks() = default;
  // The look of the file at `path`, a path of the list (with backslashes).
  virtual SourceLook Look(const std::string& path) = 0;
};

// The real one: the file system, read only.
class SystemSourceLooks : public SourceLooks {
 public:
  SourceLook Look(const std::string& path) override;
};

struct Verdict {
  kinds::Kind kind = kinds::Kind::kNone;
  list_fields::LineFields fields;  // kind word, source name and path, label
  std::string rate;                // field 3 of a wav or pcm line
  std::string variant;             // field 4
  // The file the line puts into the output directory ("" for none), its
  // path there (with backslashes) and its format.
  std::string madeName;
  std::string madePath;
  kinds::Format madeFormat = kinds::Format::kNone;
  // On a wav line whose source is a plain WAV file: the samples sox makes
  // of it at the line's rate (wav_length.h), which tmp.raw must hold.
  std::optional<std::uint64_t> soxSamples;
  std::vector<Finding> findings;

  // True when a finding fails the run.
  bool Fails() const;
  // True when a finding stops the line's work.
  bool Stops() const;
};

// Judges the list line `line`, whose index is `lineIndex` (from 0).
// `endedAtLf` tells whether an LF ended the line (the first line's encoding
// is judged by it). A line of no kind word gets Kind::kNone and findings
// only when it is plainly a kind word mistyped.
Verdict JudgeLine(const std::string& line, std::int64_t lineIndex,
                  bool endedAtLf, const RunState& state, SourceLooks* looks);

// The finding of a line whose source or made file has a name that `reader`
// cannot read back exactly from a dependency file (depfile::NameProblem):
// a warning to instlist, a refusal to instdeps. None when both names are
// read back exactly.
std::optional<Finding> DependencyNameFinding(const Verdict& verdict,
                                             std::int64_t lineIndex,
                                             depfile::Reader reader);

// The warning of a sample line (wav: `throughSox`, pcm) whose rate field is
// empty: sox keeps the sound's own rate, and pcm2qsm marks the sample with
// the driver's default rate. "" when the line names a rate, or is a pcm
// line whose variant v1 leaves the rate out on purpose.
std::string MissingRateWarning(const std::string& rate,
                               const std::string& variant, bool throughSox);

// The findings of the labels the list's lines give (blocks in list order):
// one warning per label that the assembler refuses, naming its lines.
std::vector<Finding> LabelFindings(
    const std::vector<pointer_list::IncludeBlock>& blocks);

// The words of a line that mentions only a line meant to be skipped: how to
// mark a comment.
extern const char kCommentAdvice[];

}  // namespace line_judgement
