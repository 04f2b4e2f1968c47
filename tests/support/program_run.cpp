/*
 * Runs a program with its standard streams held in temporary files and returns its exit status
 * with what it wrote. Input is written before the start, and output is read only after
 * StartAndWait has seen the program end.
 */
#include "program_run.h"

namespace testing_support {

namespace fs = std::filesystem;

ProgramRun RunIn(const fs::path& dir, const std::string& program,
                 const std::vector<std::string>& args,
                 const std::string& input) {
  TempDir io;  // captured streams live outside `dir`, so they never show there
  const fs::path inPath = io.path() / "stdin";
  const fs::path outPath = io.path() / "stdout";
  const fs::path errPath = io.path() / "stderr";
  WriteFile(inPath, input);
  ProgramRun run;
  run.exitStatus = StartAndWait(dir, program, args, inPath, outPath, errPath);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

ProgramRun RunInOneStream(const fs::path& dir, const std::string& program,
                          const std::vector<std::string>& args) {
  TempDir io;
  const fs::path inPath = io.path() / "stdin";
  const fs::path outPath = io.path() / "stdout";
  WriteFile(inPath, "");
  ProgramRun run;
  // Passing outPath twice is what makes StartAndWait share one open file between both output
  // streams.
  run.exitStatus = StartAndWait(dir, program, args, inPath, outPath, outPath);
  run.out = ReadFile(outPath);
  return run;
}

}  // namespace testing_support
