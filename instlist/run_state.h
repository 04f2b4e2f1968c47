// The state of one instlist run: its paths, the line counter and the include
// blocks waiting for the end of the pointer list, from start-up to exit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include_block.h"

struct RunState {
  std::string listPath;    // argument 1
  std::string baseDir;     // argument 3
  std::string outDir;      // baseDir + "\" + argument 2
  std::string includeDir;  // argument 3 + "\" + argument 2, for incbin lines

  // Zero-based number of the list line being handled; after the loop, the
  // number of lines read.
  int64_t lineIndex = 0;
  // The include blocks of the lines that produced a file, in list order. A
  // line that produces nothing leaves nothing here, so a list of any length
  // whose lines produce no file runs in constant memory.
  std::vector<pointer_list::IncludeBlock> includeBlocks;

  bool failed = false;  // something the user must know of went wrong
  // How the converters are set up was told, at the first line that could
  // not start one: the tool directory, or sox.
  bool toolsExplained = false;
  bool soxExplained = false;
};

// True when the arguments, joined with single spaces, are empty: no argument
// at all, or one empty argument. Such a call shows the usage text.
bool IsUsageCall(const std::vector<std::string>& args);

// Builds the run's paths from the arguments (a missing one is empty). Nothing
// is trimmed or normalised: an empty argument 3 puts outDir at the root.
RunState BuildRunState(const std::vector<std::string>& args);

// The path of the file `name` in the output directory: outDir + "\" +
// name, as the list's paths are written (platform::NativePath maps it).
std::string InOutDir(const RunState& state, const std::string& name);

// The pointer list's path: outDir + "\quavilist.68k".
std::string PointerListPath(const RunState& state);
