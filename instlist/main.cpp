// instlist: turns a text list of instruments into the sound driver's files
// and writes the pointer list quavilist.68k that embeds them. The run itself
// is run::Run (run.h); main sets the process up and hands it the system.
#include <clocale>
#include <string>
#include <vector>

#include "argument_names.h"
#include "process.h"
#include "program_start.h"
#include "run.h"
#include "run_system.h"

int main(int argc, char** argv) {
  common::PrepareProcess("instlist");
  if (const int refused = common::RefuseUnusableArguments("instlist", argc, argv, 1)) {
    return refused;
  }
  std::setlocale(LC_CTYPE, "");
  // sox dithers with a fresh random seed in every run unless asked to repeat
  // itself: with -R one list gives the same files every time, so a build is
  // reproducible and an unchanged sample does not look changed.
  platform::DefaultForStartedPrograms("SOX_OPTS", "-R");

  run::SystemConsole console;
  run::SystemPrograms programs;
  run::SystemFiles files;
  run::SystemScratch scratch;
  return run::Run(std::vector<std::string>(argv + 1, argv + argc),
                  {console, programs, files, scratch});
}
