/*
 * Joins the command line's arguments into the run's paths with plain backslashes, checking
 * nothing.
 */
#include "run_state.h"

bool IsUsageCall(const std::vector<std::string>& args) {
  return args.empty() || (args.size() == 1 && args[0].empty());
}

RunState BuildRunState(const std::vector<std::string>& args) {
  // Counts from 1; an argument past the end reads as empty instead of indexing out of bounds.
  auto argument = [&](size_t n) {
    return n <= args.size() ? args[n - 1] : std::string();
  };
  RunState state;
  state.listPath = argument(1);
  state.baseDir = argument(3);
  state.outDir = state.baseDir + "\\" + argument(2);
  state.includeDir = argument(3) + "\\" + argument(2);
  return state;
}

std::string InOutDir(const RunState& state, const std::string& name) {
  return state.outDir + "\\" + name;
}

std::string PointerListPath(const RunState& state) {
  return InOutDir(state, "quavilist.68k");
}
