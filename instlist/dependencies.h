// What a run of instlist with given arguments reads and starts: the files a
// build system must watch to know when the run is due again. Found with
// instlist's own reader, fields and kind table, so the two never disagree.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "line_judgement.h"
#include "messages.h"
#include "run_state.h"

namespace dependencies {

// The files of one run, as the file system sees them (on POSIX every
// backslash taken as '/'), relative to the current directory as instlist
// opens them.
struct RunFiles {
  std::string target;               // the pointer list
  std::vector<std::string> inputs;  // each file once, in order of first use
  // The files the run converts or copies into the output directory, each
  // once, in list order; none of them is an input too.
  std::vector<std::string> made;
  std::unordered_set<std::string> seen;  // the inputs and the made files
  // What keeps the run from being right, in list order: the findings that
  // fail instlist's run, and the names make or Ninja cannot read back, with
  // which no dependency file is written.
  std::vector<line_judgement::Finding> refusals;
};

// Adds `file` to the inputs unless it is there already.
void AddInput(const std::string& file, RunFiles* files);

// Adds what the list line judged as `verdict` reads and starts, and what it
// makes: the source file of a line whose kind reads one, the programs its
// kind starts, and the file it converts or copies into the output
// directory; and its refusals. A line that produces nothing adds no file.
void AddLineFiles(const line_judgement::Verdict& verdict, RunFiles* files);

// The pointer list of `state`, as inputs the list and what each of its
// lines needs, and what they make, each line judged with `looks`; a name
// `reader` cannot read back is a refusal. Returns false with `error` naming
// the list when it cannot be opened or read.
bool CollectRunFiles(const RunState& state, line_judgement::SourceLooks* looks,
                     depfile::Reader reader, RunFiles* files,
                     common::Error* error);

}  // namespace dependencies
