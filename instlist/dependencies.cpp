#include "dependencies.h"

#include "files.h"
#include "kinds.h"
#include "list_fields.h"
#include "list_reader.h"

namespace dependencies {

void AddInput(const std::string& file, RunFiles* files) {
  if (files->seen.insert(file).second) files->inputs.push_back(file);
}

void AddLineFiles(const std::string& line, const RunState& state,
                  RunFiles* files) {
  const kinds::KindWork& work =
      kinds::WorkOfKind(list_fields::FirstFieldView(line));
  if (!kinds::ReadsSource(work)) return;  // nul, or a line of no known kind
  const list_fields::LineFields fields =
      list_fields::DeriveLine(line, state.baseDir);
  AddInput(platform::NativePath(fields.sourcePath), files);
  for (std::string_view program : work.programs) {
    AddInput(platform::ProgramFile(std::string(program)), files);
  }
  const std::string made = platform::NativePath(
      InOutDir(state, kinds::MadeName(work, fields.sourceName)));
  if (files->seen.insert(made).second) files->made.push_back(made);
}

bool CollectRunFiles(const RunState& state, RunFiles* files, std::string* why) {
  files->target = platform::NativePath(PointerListPath(state));
  AddInput(platform::NativePath(state.listPath), files);
  // A line too long is skipped by instlist, is handed on empty and has no
  // files.
  return list_reader::ForEachLine(
      state.listPath,
      [](std::int64_t lineNumber, size_t maxLineBytes) {
        list_reader::ReportLongLineAs("instdeps", lineNumber, maxLineBytes);
      },
      [&](const std::string& line, bool) { AddLineFiles(line, state, files); },
      why);
}

}  // namespace dependencies
