// The rows of the instrument list report: one per list line, read as
// instlist reads and judges the list (the same reader and judgement), with
// the line's slot in the driver's table, the file it makes and the
// findings of the list checks that concern it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "line_judgement.h"
#include "messages.h"
#include "run_state.h"

namespace report_rows {

struct ListRow {
  std::int64_t lineNumber = 0;  // from 1
  std::string kind;
  std::string sourceName;
  std::string label;
  // The line's position among the Quavi_ListEntry lines of the pointer
  // list, nul entries included, from 0; -1 for a line that has none.
  std::int64_t slot = -1;
  bool emptyEntry = false;  // a nul line
  bool sample = false;      // makes or copies a QSM file
  bool fm = false;          // makes or copies a QFM file
  kinds::Format madeFormat = kinds::Format::kNone;
  // The file the line puts into the output directory ("" for none): its
  // name, and its path as the file system sees it.
  std::string madeName;
  std::string madePath;
  // Why a line has no entry: no kind word, a mistyped one, or too long.
  std::string skipped;
  bool emptyLine = false;  // a line with nothing on it
  // What the list checks warn of: a missing rate, a label the assembler
  // refuses (naming the lines it concerns), a name make or Ninja cannot
  // read back.
  std::vector<std::string> warnings;
  // What fails instlist's run at this line: a mistyped kind word, a file of
  // the wrong type, a quoted name on a sample line, the list's encoding.
  std::vector<std::string> errors;
};

// True when instlist's run of the list fails for what `rows` show.
bool AnyErrors(const std::vector<ListRow>& rows);

// Derives the row of list line `lineIndex` (from 0) from its judgement
// (line_judgement.h); its slot is `slot` when it has an entry. `longLine`
// marks a line the reader skipped, `endedAtLf` one an LF ended.
ListRow RowOfLine(const std::string& line, std::int64_t lineIndex,
                  std::int64_t slot, bool longLine, bool endedAtLf,
                  const RunState& state, line_judgement::SourceLooks* looks);

// Adds the label warnings to the rows that give the labels.
void AddLabelWarnings(std::vector<ListRow>* rows);

// Reads the list of `state` into `rows`. False with `error` naming the list
// when it cannot be opened or read. A line too long is reported on
// standard error as instlist reports it ("instreport: list line 7: longer
// than 65536 bytes: skipped").
bool ReadRows(const RunState& state, line_judgement::SourceLooks* looks,
              std::vector<ListRow>* rows, common::Error* error);

}  // namespace report_rows
