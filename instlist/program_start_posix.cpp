// POSIX side of starting a converter: posix_spawn and waitpid. Paths in the
// command line become '/' here.
#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "files.h"
#include "started_program.h"
#include "program_start.h"

namespace platform {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

command_line::LeadBytes CodePageLeadBytes() { return {}; }

unsigned AnsiCodePage() { return 0; }

RunResult RunProgram(const std::string& commandLine) {
  RunResult result;
  std::vector<std::string> args = command_line::Split(commandLine);
  if (args.empty() || args[0].empty()) {
    result.why = "empty command line";
    return result;
  }
  for (std::string& arg : args) arg = NativePath(arg);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The signal settings are the shared rule for started programs.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  common::SetSignalsOfStartedProgram(&attributes);

  pid_t pid;
  // posix_spawn, not posix_spawnp: the program is a path relative to the
  // current directory, never looked up in PATH, and no shell sees the line.
  // Watched: a signal that ends instlist ends the program first.
  int error =
      common::StartWatchedProgram(&pid, argv[0], argv.data(), &attributes);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.why = ErrnoText(error);
    return result;
  }
  result.started = true;
  int status = 0;
  error = common::WaitForWatchedProgram(pid, &status);
  if (error != 0) {
    result.why = ErrnoText(error);
    return result;
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.why = std::string("ended by signal ") +
                 std::to_string(WTERMSIG(status)) + " (" +
                 strsignal(WTERMSIG(status)) + ")";
  }
  return result;
}

void DefaultForStartedPrograms(const char* name, const char* value) {
  setenv(name, value, 0);  // 0: a value that is there stays
}

}  // namespace platform
