/*
 * Turns each line of the instrument list into one report row, empty and skipped lines included, so
 * row positions and line numbers stay in step. ReadRows drives the work: the list reader hands
 * over a line, RowOfLine judges it and fills the row, and the slot count moves on when that row
 * took a slot. Label checks wait for a second pass over the finished rows, because a label can
 * clash with one on a later line.
 */
#include "report_rows.h"

#include <map>

#include "files.h"
#include "kinds.h"
#include "list_reader.h"
#include "name_text.h"

namespace report_rows {

// A line too long, one without a kind word and a nul line each return early with the fields filled
// so far. The slot is set only past the first two, so a slot of -1 tells ReadRows that the line
// took none.
ListRow RowOfLine(const std::string& line, std::int64_t lineIndex,
                  std::int64_t slot, bool longLine, bool endedAtLf,
                  const RunState& state, line_judgement::SourceLooks* looks) {
  ListRow row;
  row.lineNumber = lineIndex + 1;
  if (longLine) {
    row.skipped = "longer than " + std::to_string(list_reader::kMaxLineBytes) +
                  " bytes: skipped";
    row.errors.push_back("list line " + std::to_string(row.lineNumber) + ": " +
                         row.skipped);
    return row;
  }
  const line_judgement::Verdict verdict =
      line_judgement::JudgeLine(line, lineIndex, endedAtLf, state, looks);
  for (const line_judgement::Finding& finding : verdict.findings) {
    (finding.severity == line_judgement::Severity::kError ? row.errors
                                                          : row.warnings)
        .push_back(finding.what + ": " + finding.why);
  }
  row.kind = verdict.fields.kind;
  if (verdict.kind == kinds::Kind::kNone) {
    // Only a line of zero bytes counts as empty; a line of two spaces gets "no kind word" instead.
    row.emptyLine = line.empty();
    row.skipped = line.empty() ? "empty line" : "no kind word";
    return row;
  }
  row.slot = slot;
  if (verdict.kind == kinds::Kind::kNul) {
    row.emptyEntry = true;
    return row;
  }
  row.sourceName = verdict.fields.sourceName;
  row.label = verdict.fields.label;
  row.madeName = verdict.madeName;
  row.madePath = platform::NativePath(verdict.madePath);
  row.madeFormat = verdict.madeFormat;
  row.sample = verdict.madeFormat == kinds::Format::kQsm;
  row.fm = verdict.madeFormat == kinds::Format::kQfm;
  return row;
}

bool AnyErrors(const std::vector<ListRow>& rows) {
  for (const ListRow& row : rows) {
    if (!row.errors.empty()) return true;
  }
  return false;
}

void AddLabelWarnings(std::vector<ListRow>* rows) {
  // The lines of each label, checked as instlist checks them, one label at
  // a time, so each warning lands on the rows of its label.
  std::map<std::string, std::vector<ListRow*>> byLabel;
  // Nul and skipped lines have no made name, so they stay out of the label check. The map holds
  // pointers into `rows`, which must not grow while they are in use.
  for (ListRow& row : *rows) {
    if (!row.madeName.empty()) byLabel[row.label].push_back(&row);
  }
  for (const auto& [label, labelRows] : byLabel) {
    std::vector<pointer_list::IncludeBlock> blocks;
    for (const ListRow* row : labelRows) {
      blocks.push_back({label, "", row->lineNumber - 1});
    }
    for (const line_judgement::Finding& finding :
         line_judgement::LabelFindings(blocks)) {
      // Each row that shares the label gets the finding, after the warnings RowOfLine gave it.
      for (ListRow* row : labelRows) {
        row->warnings.push_back(finding.what + ": " + finding.why);
      }
    }
  }
}

// `rows` must be empty on entry, since its size serves as the index of the next line. After a
// failed read it keeps the rows made so far, without label warnings.
bool ReadRows(const RunState& state, line_judgement::SourceLooks* looks,
              std::vector<ListRow>* rows, common::Error* error) {
  std::int64_t slot = 0;
  const bool read = list_reader::ForEachLine(
      state.listPath,
      [](std::int64_t lineNumber, size_t maxLineBytes) {
        list_reader::ReportLongLineAs("instreport", lineNumber, maxLineBytes);
      },
      [&](const std::string& line, bool skipped, bool endedAtLf) {
        // The line's names in the program's encoding, as the paths it is
        // joined with.
        rows->push_back(RowOfLine(name_text::ListLineNames(line),
                                  static_cast<std::int64_t>(rows->size()),
                                  slot, skipped, endedAtLf, state, looks));
        // Runs after the push, so the row just made keeps the old count and the next entry gets
        // the one after it.
        if (rows->back().slot >= 0) ++slot;
      },
      error);
  if (!read) return false;
  AddLabelWarnings(rows);
  return true;
}

}  // namespace report_rows
