#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "started_program.h"
#endif

#include "output_file.h"
#include "path_parts.h"
#include "temp_dir.h"
#include "temp_files.h"

namespace common {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

#ifndef _WIN32

// Runs `body` in a child process without core files and returns its wait
// status.
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    body();
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

// Every signal that ends a run removes all guarded files, leaves a file
// whose guard was lifted, and ends the run by that same signal.
TEST(Process, EndingSignalRemovesEveryGuardedFileAndEndsByItself) {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXCPU, SIGALRM,
                     SIGUSR1, SIGUSR2}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    const std::string a = (dir.path() / "a.part").string();
    const std::string b = (dir.path() / "b.part").string();
    const std::string kept = (dir.path() / "kept").string();
    for (const std::string& path : {a, b, kept}) {
      testing_support::WriteFile(path, "x");
    }
    const int status = InChild([&] {
      PrepareProcess("test");
      GuardTempFile(a);
      ReleaseGuard(GuardTempFile(kept));  // renamed into place, say
      GuardTempFile(b);
      raise(signal);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(kept));
  }
}

// A signal that arrived ignored stays ignored: whoever started the program
// meant it not to be stopped by it. SIGCHLD arrived ignored is set back to
// its default (children are waited for); SIGPIPE and SIGXFSZ are ignored, so
// a write meets them as failures.
TEST(Process, SignalSettingsFromTheStart) {
  TempDir dir;
  const std::string guarded = (dir.path() / "a.part").string();
  testing_support::WriteFile(guarded, "x");
  const int status = InChild([&] {
    signal(SIGINT, SIG_IGN);
    signal(SIGCHLD, SIG_IGN);
    PrepareProcess("test");
    GuardTempFile(guarded);
    raise(SIGINT);
    raise(SIGPIPE);
    raise(SIGXFSZ);
    struct sigaction child;
    sigaction(SIGCHLD, nullptr, &child);
    const bool expected = IgnoredAtStart(SIGINT) && !IgnoredAtStart(SIGXFSZ) &&
                          child.sa_handler == SIG_DFL;
    _exit(expected ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(guarded));
}

TEST(Process, EverySlotHoldsAFileAndAFullRegistryGuardsNoMore) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 9; ++i) {
    paths.push_back((dir.path() / ("f" + std::to_string(i))).string());
    testing_support::WriteFile(paths.back(), "x");
  }
  const int status = InChild([&] {
    PrepareProcess("test");
    for (const std::string& path : paths) {
      if (GuardTempFile(path) < 0 && &path != &paths.back()) _exit(3);
    }
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(fs::exists(paths[i])) << i;
  EXPECT_TRUE(fs::exists(paths[8]));  // one more than the slots hold
}
#endif

// Guards two files, one in a directory whose path is 240 bytes long and
// with a name that takes the whole past what the ANSI functions reach on
// Windows, and removes the guarded files as an ending run does; true when
// neither is left.
bool RemovalReachesShortAndLongPaths() {
  TempDir dir;
  std::string base = dir.path().string();
  while (base.size() < 240) {
    base += kSeparators[0] +
            std::string(std::min<std::size_t>(100, 239 - base.size()), 'd');
  }
  fs::create_directories(base);
  const std::string nearby = (dir.path() / "kick.qsm.part").string();
  const std::string deep = base + kSeparators[0] + std::string(40, 's') + ".part";
  Error why;
  if (!WriteWholeOutput(nearby, "x", &why) || !WriteWholeOutput(deep, "x", &why) ||
      GuardTempFile(nearby) < 0 || GuardTempFile(deep) < 0) {
    return false;
  }
  UndoGuardedChanges();
  for (const fs::path& folder : {dir.path(), fs::path(base)}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".part") return false;
    }
  }
  return true;
}

// The removal takes the slots for good (the run ends right after it), so it
// runs in a process of its own.
TEST(ProcessDeathTest, RemovalReachesEveryGuardedFileShortOrLong) {
  EXPECT_EXIT(std::exit(RemovalReachesShortAndLongPaths() ? 0 : 1),
              testing::ExitedWithCode(0), "");
}

// Running out of memory is one line and exit status 1, with the guarded
// files removed, never an uncaught std::bad_alloc.
TEST(ProcessDeathTest, OutOfMemoryIsOneLineAndExitStatus1) {
#if defined(QUAVI_SANITIZED)
  GTEST_SKIP() << "the address sanitizer's allocator ends the run itself";
#else
  TempDir dir;
  const std::string guarded = (dir.path() / "a.part").string();
  testing_support::WriteFile(guarded, "x");
  EXPECT_EXIT(
      {
        PrepareProcess("test");
        GuardTempFile(guarded);
        // The block goes to a volatile place, so the compiler can neither
        // leave the allocation out nor take it as successful.
        volatile std::size_t huge = static_cast<std::size_t>(-1) / 4;
        static void* volatile block;
        block = ::operator new(huge);
        std::exit(block != nullptr ? 10 : 11);
      },
      testing::ExitedWithCode(1), "^test: out of memory\n$");
#ifndef _WIN32
  // On Windows the death test runs the whole test again in a new process,
  // with a temporary directory of its own.
  EXPECT_FALSE(fs::exists(guarded));
#endif
#endif
}

}  // namespace
}  // namespace common
