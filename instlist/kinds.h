// The kind table: what a line of each kind word does, which programs it
// starts and what its copy prints. instlist acts on it, and instdeps lists
// the files it names as a line's dependencies, so the two never disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kinds {

// The kind of a line: its kind word, or none.
enum class Kind { kNone, kVgi, kTfi, kWav, kPcm, kQsm, kQps, kQfm, kNul };

// The format of the file a line puts into the output directory.
enum class Format { kNone, kQfm, kQsm, kQps };

// What a line of a kind does: the branch ConvertLine takes for it.
enum class Branch { kNone, kEmptyEntry, kConvertFm, kConvertWav, kConvertPcm,
                    kCopy };

// What a line of one kind reads, starts and prints.
struct KindWork {
  Branch branch = Branch::kNone;
  // The programs started for the line, in the order they run, as the
  // command lines name them (paths relative to the current directory, with
  // backslashes).
  std::vector<std::string_view> programs = {};
  // The console line of a copy: this text, then the source path, or the
  // quoted output path when `copyShowsOutput`.
  std::string_view copyText = {};
  bool copyShowsOutput = false;
  // The extension of the file a conversion makes from the source's stem
  // (".qfm", ".qsm"); empty for a copy, which keeps the source's name.
  std::string_view madeExtension = {};
  Kind kind = Kind::kNone;
  Format madeFormat = Format::kNone;
  // The extension of the files a line of the kind reads (".wav").
  std::string_view sourceExtension = {};
};

// sox, the one program a line starts that does not come with the
// converters.
constexpr std::string_view kSox = "tool\\sox";

// True when a line of `work` reads its sourcePath: by a started program or
// by the copy.
bool ReadsSource(const KindWork& work);

// What a line whose kind is `kind` does. A kind that is no kind word
// (compared whole, byte for byte) gets Branch::kNone, no source and no
// program.
const KindWork& WorkOfKind(std::string_view kind);

// The kind word of `kind` ("wav"); empty for Kind::kNone.
std::string_view KindWord(Kind kind);

// The kind word whose lines read files with the extension of `name` (".wav"
// in any letter case gives "wav"); empty when no kind reads such files.
std::string_view KindOfExtension(std::string_view name);

// True when `kind` is one of the kind words. A line of any other kind does
// nothing but take its index, so its values need not be derived.
bool IsKnownKind(std::string_view kind);

// The name of the file a line of `work` puts into the output directory for
// the source `sourceName`: the stem with the made extension for a
// conversion, the name itself for a copy, empty for a line that puts none.
std::string MadeName(const KindWork& work, const std::string& sourceName);

// The kind word that `kind`, itself none, is plainly meant as: a kind word
// in other ASCII letter case ("WAV", "Wav"), or a kind word in any case
// followed by a blank other than the one space that separates fields (a
// tab, a CR, a no-break space: "tfi<TAB>bass.tfi" is one field). Empty for
// any other text, a kind word itself included.
std::string_view ResembledKind(std::string_view kind);

// The kind word that `kind`, itself none, is plainly a slip of: one letter
// changed, added or dropped, or two neighbours swapped ("tif", "wavv",
// "pcn"), in any letter case. Empty for any other text.
std::string_view MistypedKind(std::string_view kind);

}  // namespace kinds
