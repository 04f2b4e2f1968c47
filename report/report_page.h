// The report page: one self-contained HTML file (no request leaves it, its
// style and its one script are its own) with a row per list line, a player
// and a waveform for each made file that could be rendered, and the totals.
// It is written in pieces, the head, each row as it is made, and the tail,
// so no more than a row need be held at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_encoding.h"
#include "report_rows.h"

namespace report_page {

// What was found of a row's made file.
struct MadeFile {
  bool present = false;
  std::uint64_t size = 0;
  // Why it is missing or could not be read; `unreadable` when it is there
  // but could not be read (a failure of the run, unlike a missing file).
  std::string problem;
  bool unreadable = false;
  // Samples: the rate field (0: the driver's default), the rate the preview
  // played it at and its sample count.
  bool hasSampleHeader = false;
  std::uint16_t rateField = 0;
  std::uint16_t playedRate = 0;
  std::uint32_t sampleCount = 0;
  // How long the file plays, in seconds: a sample all through, an FM
  // instrument the note of its preview (0: unknown).
  double seconds = 0;
  // The preview: its sound and waveform, or why there is none. `cut` says
  // how much of a long sample it holds ("" for all of it).
  bool hasPreview = false;
  audio_encoding::Encoded sound;
  std::string waveform;
  std::string noPreview;
  std::string cut;
  // An FM instrument that uses the LFO, previewed without --lfo: that it
  // plays without its modulation and how to hear it ("" otherwise).
  std::string lfoNote;
  // An earlier line that names the same made file (0: none): the row plays
  // that line's preview rather than holding it again.
  std::int64_t sameAsLine = 0;
};

// The counts of the totals table, added up row by row.
struct Totals {
  std::uint64_t fmBytes = 0, sampleBytes = 0, allBytes = 0;
  int skipped = 0, empty = 0, warnings = 0, missing = 0, unreadable = 0;
  void Add(const report_rows::ListRow& row, const MadeFile& file);
};

// What the head says of the run and its previews.
struct Heading {
  std::string listPath;
  std::string outDir;  // as instlist forms it
  std::string previewLimits;  // how previews are made and cut, in words
};

std::string Head(const Heading& heading);
std::string Row(const report_rows::ListRow& row, const MadeFile& file,
                const std::string& outDir);
std::string Tail(const Totals& totals);

// A whole page at once, from the pieces.
struct Page {
  Heading heading;
  std::vector<report_rows::ListRow> rows;
  std::vector<MadeFile> files;  // one per row
};
std::string Html(const Page& page);

// Parts of it, for the tests and the previews.
// Text for the page: as UTF-8 in the user's characters (name_text), control
// bytes escaped as messages show them, and the HTML specials as entities.
std::string Escaped(const std::string& text);
std::string Base64(const std::string& bytes);
// A waveform of the sound, drawn to its loudest sample, as an SVG picture.
std::string Waveform(const std::vector<std::int16_t>& samples);
// The Content-Security-Policy's source of the page's script.
std::string ScriptSource();

}  // namespace report_page
