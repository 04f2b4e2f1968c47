// A row's made file as the report reads it: what is there (missing, a file
// that cannot be read, a special file, which is never opened), its size and
// header, and its preview, made with bounded memory: a sample's preview holds
// at most kMaxSampleSeconds of it, read from the file's start.
#pragma once

#include <string>

#include "preview.h"
#include "report_page.h"
#include "report_rows.h"

namespace made_file {

// The longest part of a sample that its preview plays.
constexpr double kMaxSampleSeconds = 10;

// How the previews are made: the preview library's options (the note, the
// LFO rate, the default sample rate).
struct Settings {
  preview::Options options;
};

// The made file of `row`, with its preview when `render` (a row that names
// a file an earlier row has rendered plays that one's preview instead).
report_page::MadeFile Examine(const report_rows::ListRow& row,
                              const Settings& settings, bool render);

// What the page says of how previews are made and where they stop.
std::string PreviewLimits(const Settings& settings);

}  // namespace made_file
