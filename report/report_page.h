// The report page: one self-contained HTML file (no request leaves it, its
// style and script are its own) with a row per list line, a player and a
// waveform for each made file that could be rendered, and the totals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_rows.h"

namespace report_page {

// What was found of a row's made file.
struct MadeFile {
  bool present = false;
  std::uint64_t size = 0;
  std::string problem;  // why it is missing or could not be read
  // Samples: the rate field (0: the driver's default), the rate the preview
  // played it at and its sample count.
  bool hasSampleHeader = false;
  std::uint16_t rateField = 0;
  std::uint16_t playedRate = 0;
  std::uint32_t sampleCount = 0;
  // The preview at 44,100 Hz, or why there is none.
  std::vector<std::int16_t> preview;
  bool hasPreview = false;
  std::string noPreview;
};

struct Page {
  std::string listPath;
  std::string outDir;  // as instlist forms it
  std::vector<report_rows::ListRow> rows;
  std::vector<MadeFile> files;  // one per row
};

// The whole page.
std::string Html(const Page& page);

// Parts of it, for the tests.
std::string Escaped(const std::string& text);
std::string Base64(const std::string& bytes);
std::string Waveform(const std::vector<std::int16_t>& samples);

}  // namespace report_page
