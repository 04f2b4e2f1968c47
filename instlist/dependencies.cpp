/*
 * Turns the lines of a list into the inputs, made files and refusals of one run. CollectRunFiles
 * enters the list itself first, then has each line judged and hands the verdict to AddLineFiles,
 * which sorts it into the RunFiles. One set, `seen`, covers inputs and made files alike, so a path
 * stays in whichever of the two it reached first.
 */
#include "dependencies.h"

#include <optional>

#include "files.h"
#include "kinds.h"
#include "list_reader.h"

namespace dependencies {

namespace {

bool HasNameFinding(const line_judgement::Verdict& verdict) {
  for (const line_judgement::Finding& finding : verdict.findings) {
    if (finding.dependencyName) return true;
  }
  return false;
}

}  // namespace

void AddInput(const std::string& file, RunFiles* files) {
  if (files->seen.insert(file).second) files->inputs.push_back(file);
}

void AddLineFiles(const line_judgement::Verdict& verdict, RunFiles* files) {
  for (const line_judgement::Finding& finding : verdict.findings) {
    // A finding that meets both conditions is still one refusal, and a refused line goes on to the
    // file steps below.
    if (finding.severity == line_judgement::Severity::kError ||
        finding.dependencyName) {
      files->refusals.push_back(finding);
    }
  }
  const kinds::KindWork& work = kinds::WorkOfKind(verdict.fields.kind);
  if (!kinds::ReadsSource(work)) return;  // nul, or a line of no known kind
  AddInput(platform::NativePath(verdict.fields.sourcePath), files);
  for (std::string_view program : work.programs) {
    AddInput(platform::ProgramFile(std::string(program)), files);
  }
  const std::string made = platform::NativePath(verdict.madePath);
  // A path that is already an input is left out, so no file stands in both lists.
  if (files->seen.insert(made).second) files->made.push_back(made);
}

bool CollectRunFiles(const RunState& state, line_judgement::SourceLooks* looks,
                     depfile::Reader reader, RunFiles* files,
                     common::Error* error) {
  files->target = platform::NativePath(PointerListPath(state));
  AddInput(platform::NativePath(state.listPath), files);
  // A line too long is skipped by instlist, is handed on empty and has no
  // files.
  std::int64_t lineIndex = 0;
  return list_reader::ForEachLine(
      state.listPath,
      [](std::int64_t lineNumber, size_t maxLineBytes) {
        list_reader::ReportLongLineAs("instdeps", lineNumber, maxLineBytes);
      },
      [&](const std::string& line, bool, bool endedAtLf) {
        line_judgement::Verdict verdict = line_judgement::JudgeLine(
            line, lineIndex, endedAtLf, state, looks);
        // The judgement warns of names make and Ninja misread; a reader
        // that takes fewer names adds its own refusal.
        if (reader != depfile::Reader::kMakeOrNinja &&
            kinds::ReadsSource(kinds::WorkOfKind(verdict.fields.kind)) &&
            !verdict.fields.sourceName.empty() && !HasNameFinding(verdict)) {
          // Must come before AddLineFiles, which copies the findings into the refusals; a verdict
          // that has a name finding already gets no second one.
          if (std::optional<line_judgement::Finding> name =
                  line_judgement::DependencyNameFinding(verdict, lineIndex,
                                                        reader)) {
            verdict.findings.push_back(*name);
          }
        }
        ++lineIndex;
        AddLineFiles(verdict, files);
      },
      error);
}

}  // namespace dependencies
