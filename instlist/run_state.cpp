#include "run_state.h"

#include "console.h"
#include "messages.h"

bool IsUsageCall(const std::vector<std::string>& args) {
  return args.empty() || (args.size() == 1 && args[0].empty());
}

RunState BuildRunState(const std::vector<std::string>& args) {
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

void PrintReport(const std::string& what, const std::string& why) {
  // Standard output first, so the report follows the console lines that led
  // to it.
  platform::FlushConsole();
  common::ReportError("instlist", what, why);
}

void ReportFailure(RunState* state, const std::string& what,
                   const std::string& why) {
  PrintReport(what, why);
  state->failed = true;
}

void ReportWarning(const std::string& what, const std::string& warning) {
  platform::FlushConsole();
  common::ReportError("instlist", what, "warning: " + warning);
}
