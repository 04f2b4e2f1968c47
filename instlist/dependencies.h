// What a run of instlist with given arguments reads and starts: the files a
// build system must watch to know when the run is due again. Found with
// instlist's own reader, fields and kind table, so the two never disagree.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "run_state.h"

namespace dependencies {

// The files of one run, as the file system sees them (on POSIX every
// backslash taken as '/'), relative to the current directory as instlist
// opens them.
struct RunFiles {
  std::string target;               // the pointer list
  std::vector<std::string> inputs;  // each file once, in order of first use
  std::unordered_set<std::string> seen;  // the inputs, for AddInput
};

// Adds `file` to the inputs unless it is there already.
void AddInput(const std::string& file, RunFiles* files);

// Adds what `line` of the list reads and starts: the source file of a line
// whose kind reads one, and the programs its kind starts. A line that
// produces nothing adds nothing.
void AddLineFiles(const std::string& line, const std::string& baseDir,
                  RunFiles* files);

// The pointer list of `state`, and as inputs the list and what each of its
// lines needs. Returns false with the reason in `why` when the list cannot
// be opened or read.
bool CollectRunFiles(const RunState& state, RunFiles* files, std::string* why);

}  // namespace dependencies
