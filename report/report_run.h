// The report's pipeline: every row's made file examined and previewed on
// the machine's cores, and the page written row by row in the list's order
// as the rows are done. At most kRowsInFlightPerWorker rows a worker are
// held at once, so memory stays bounded whatever the list: a row holds at
// most one preview (a sample's first made_file::kMaxSampleSeconds at its
// rate, at most 655,350 bytes before base64; an FM note of about two
// seconds).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "made_file.h"
#include "report_page.h"
#include "report_rows.h"

namespace report_run {

constexpr std::size_t kRowsInFlightPerWorker = 2;

// What the run found of the made files, for standard error, in the list's
// order: each one that could not be read ("what failed: why", which fails
// the run) and each warning ("warning: ...").
struct Outcome {
  struct Line {
    std::string path;
    std::string text;
  };
  std::vector<Line> lines;
  bool failed = false;
};

// The workers to use: the machine's cores (1 when it does not say).
unsigned Workers();

// Writes the page of `rows` through `write` (which returns false once the
// output fails; the run stops there and returns false). A made file named
// by several rows is rendered once, by its first row.
bool WritePage(const report_page::Heading& heading,
               const std::vector<report_rows::ListRow>& rows,
               const made_file::Settings& settings, unsigned workers,
               const std::function<bool(const std::string&)>& write,
               Outcome* outcome);

}  // namespace report_run
