#include "report_rows.h"

#include <map>

#include "conversion.h"
#include "files.h"
#include "kinds.h"
#include "label_check.h"
#include "list_fields.h"
#include "list_reader.h"

namespace report_rows {

ListRow RowOfLine(const std::string& line, std::int64_t lineIndex,
                  std::int64_t slot, bool longLine, const RunState& state) {
  ListRow row;
  row.lineNumber = lineIndex + 1;
  if (longLine) {
    row.skipped = "longer than " + std::to_string(list_reader::kMaxLineBytes) +
                  " bytes: skipped";
    return row;
  }
  const list_fields::LineFields fields = list_fields::DeriveLine(line, state.baseDir);
  row.kind = fields.kind;
  const kinds::KindWork& work = kinds::WorkOfKind(fields.kind);
  if (work.branch == kinds::Branch::kNone) {
    const std::string mistyped = conversion::MistypedKindReason(fields.kind);
    row.emptyLine = line.empty();
    row.skipped = mistyped.empty()
                      ? std::string(line.empty() ? "empty line" : "no kind word")
                      : "skipped, no kind word: " + mistyped;
    return row;
  }
  row.slot = slot;
  if (work.branch == kinds::Branch::kEmptyEntry) {
    row.emptyEntry = true;
    return row;
  }
  row.sourceName = fields.sourceName;
  row.label = fields.label;
  row.madeName = kinds::MadeName(work, fields.sourceName);
  row.madePath = platform::NativePath(InOutDir(state, row.madeName));
  const bool throughSox = work.branch == kinds::Branch::kConvertWav;
  row.sample = throughSox || work.branch == kinds::Branch::kConvertPcm ||
               fields.kind == "qsm";
  row.fm = work.branch == kinds::Branch::kConvertFm || fields.kind == "qfm";
  if (throughSox || work.branch == kinds::Branch::kConvertPcm) {
    const std::string warning = conversion::MissingRateWarning(
        list_fields::FieldAt(line, 2), list_fields::FieldAt(line, 3), throughSox);
    if (!warning.empty()) row.warnings.push_back(warning);
  }
  return row;
}

void AddLabelWarnings(std::vector<ListRow>* rows) {
  // The lines of each label, checked as instlist checks them, one label at
  // a time, so each warning lands on the rows of its label.
  std::map<std::string, std::vector<ListRow*>> byLabel;
  for (ListRow& row : *rows) {
    if (!row.madeName.empty()) byLabel[row.label].push_back(&row);
  }
  for (const auto& [label, labelRows] : byLabel) {
    std::vector<pointer_list::IncludeBlock> blocks;
    for (const ListRow* row : labelRows) {
      blocks.push_back({label, "", row->lineNumber - 1});
    }
    for (const label_check::LabelWarning& warning :
         label_check::LabelWarnings(blocks)) {
      for (ListRow* row : labelRows) {
        row->warnings.push_back(warning.what + ": " + warning.warning);
      }
    }
  }
}

bool ReadRows(const RunState& state, std::vector<ListRow>* rows,
              std::string* why) {
  std::int64_t slot = 0;
  const bool read = list_reader::ForEachLine(
      state.listPath,
      [](std::int64_t lineNumber, size_t maxLineBytes) {
        list_reader::ReportLongLineAs("instreport", lineNumber, maxLineBytes);
      },
      [&](const std::string& line, bool skipped) {
        rows->push_back(RowOfLine(line, static_cast<std::int64_t>(rows->size()),
                                  slot, skipped, state));
        if (rows->back().slot >= 0) ++slot;
      },
      why);
  if (!read) return false;
  AddLabelWarnings(rows);
  return true;
}

}  // namespace report_rows
