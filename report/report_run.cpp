#include "report_run.h"

#include <map>
#include <thread>

#include "ordered_work.h"

namespace report_run {

namespace {

// A row as the workers hand it on: its markup, and what the totals and the
// run's outcome need of its made file (without the preview).
struct DoneRow {
  std::string html;
  report_page::MadeFile file;
};

}  // namespace

unsigned Workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

bool WritePage(const report_page::Heading& heading,
               const std::vector<report_rows::ListRow>& rows,
               const made_file::Settings& settings, unsigned workers,
               const std::function<bool(const std::string&)>& write,
               Outcome* outcome) {
  // The first line that names each made file: later ones play its preview.
  std::vector<std::int64_t> sameAs(rows.size(), 0);
  std::map<std::string, std::int64_t> firstLine;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].madeName.empty()) continue;
    const auto [at, added] = firstLine.emplace(rows[i].madePath, rows[i].lineNumber);
    if (!added) sameAs[i] = at->second;
  }
  if (!write(report_page::Head(heading))) return false;
  report_page::Totals totals;
  const std::function<DoneRow(std::size_t)> make = [&](std::size_t i) {
    DoneRow done;
    done.file = made_file::Examine(rows[i], settings, sameAs[i] == 0);
    if (done.file.present) done.file.sameAsLine = sameAs[i];
    done.html = report_page::Row(rows[i], done.file, heading.outDir);
    done.file.sound = {};
    done.file.waveform.clear();
    return done;
  };
  const std::function<bool(std::size_t, DoneRow&)> take = [&](std::size_t i,
                                                              DoneRow& done) {
    totals.Add(rows[i], done.file);
    if (done.file.unreadable) {
      outcome->lines.push_back({rows[i].madePath, done.file.problem});
      outcome->failed = true;
    }
    if (!done.file.lfoNote.empty()) {
      outcome->lines.push_back({rows[i].madePath, "warning: " + done.file.lfoNote});
    }
    return write(done.html);
  };
  if (!ordered_work::RunInOrder(rows.size(), workers,
                                workers * kRowsInFlightPerWorker, make, take)) {
    return false;
  }
  return write(report_page::Tail(totals));
}

}  // namespace report_run
