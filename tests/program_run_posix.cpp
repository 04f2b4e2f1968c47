// POSIX side of the black-box test runner: fork and exec, no shell.
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

// Returns the program's own exit status, or -1 when a signal ended it. The child exits with 126
// when its files or directory cannot be set up and with 127 when execv fails.
int StartAndWait(const fs::path& dir, const std::string& program,
                 const std::vector<std::string>& args, const fs::path& inPath,
                 const fs::path& outPath, const fs::path& errPath) {

  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argvStrings, so it must be complete here and stay unchanged until
  // execv.
  for (auto& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // One shared descriptor means one file offset, so the two streams do not overwrite each other.
    int err = errPath == outPath
                  ? out
                  : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Opening comes before chdir, so relative file paths still start from the runner's directory.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
