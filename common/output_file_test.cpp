#include "output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "output_file.h"
#include "process.h"
#include "temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Files = std::vector<std::string>;

TEST(OutputFile, WholeOutputReplacesAnExistingFileAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("out.qfm", "an older and longer file");
  std::string why;
  ASSERT_TRUE(WriteWholeOutput((dir.path() / "out.qfm").string(), "new", &why));
  EXPECT_EQ(dir.Read("out.qfm"), "new");
  EXPECT_EQ(dir.Entries(), Files{"out.qfm"});
}

TEST(OutputFile, OutputThatCannotBeCreatedLeavesNothing) {
  TempDir dir;
  std::string why;
  EXPECT_FALSE(WriteWholeOutput((dir.path() / "no" / "out.qfm").string(), "x", &why));
  EXPECT_EQ(why.rfind("cannot create: ", 0), 0u) << why;
#ifndef _WIN32
  EXPECT_EQ(why, "cannot create: No such file or directory");
#endif
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(OutputFile, TemporaryIsAFreshNameBesideTheTargetAndGoesOnDiscard) {
  TempDir dir;
  dir.Write("out.qsm", "old");
  dir.Write("out.qsm.part", "a file of the user's");
  const std::string target = (dir.path() / "out.qsm").string();
  OutputFile out;
  std::string why;
  ASSERT_TRUE(CreateOutput(target, &out, &why)) << why;
  ASSERT_TRUE(WriteOutput(&out, "partial", 7, &why)) << why;
  const std::string temp = fs::path(out.tempPath).filename().string();
  EXPECT_EQ(temp.rfind("out.qsm.", 0), 0u) << temp;
  EXPECT_EQ(temp.substr(temp.size() - 5), ".part") << temp;
  EXPECT_NE(temp, "out.qsm.part");
  EXPECT_EQ(dir.Read(temp), "partial");
  DiscardOutput(&out);
  EXPECT_EQ(dir.Read("out.qsm"), "old");
  EXPECT_EQ(dir.Read("out.qsm.part"), "a file of the user's");
  EXPECT_EQ(dir.Entries(), (Files{"out.qsm", "out.qsm.part"}));

  EXPECT_NE(TempPathCandidate(target), TempPathCandidate(target));
}

#ifdef _WIN32
TEST(OutputFile, DeviceIsWrittenDirectly) {
  TempDir dir;
  std::string why;
  EXPECT_TRUE(WriteWholeOutput("NUL", "into nothing", &why)) << why;
  EXPECT_TRUE(dir.Entries().empty());
}
#else
TEST(OutputFile, LinksAreWrittenThroughToTheirFinalTarget) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    std::string written;                                       // what it names
  } kCases[] = {
      {"to a file", {{"out.qfm", "victim"}}, "victim"},
      {"relative to the link's directory", {{"d/out.qfm", "../e/t"}}, "e/t"},
      {"to a name not taken yet", {{"out.qfm", "new"}}, "new"},
      {"a chain", {{"out.qfm", "a"}, {"a", "d/b"}, {"d/b", "../victim"}}, "victim"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("victim", "old");
    dir.Write("d/x", "");
    dir.Write("e/t", "old");
    for (const auto& [link, target] : c.links) {
      fs::create_symlink(target, dir.path() / link);
    }
    const Files before = dir.Entries();
    std::string why;
    ASSERT_TRUE(WriteWholeOutput((dir.path() / c.links[0].first).string(), "new", &why))
        << why;
    EXPECT_EQ(dir.Read(c.written), "new");
    for (const auto& [link, target] : c.links) {
      EXPECT_EQ(fs::read_symlink(dir.path() / link), target);
    }
    Files after = before;
    if (c.written == "new") {
      after.push_back("new");
      std::sort(after.begin(), after.end());
    }
    EXPECT_EQ(dir.Entries(), after);
  }
}

TEST(OutputFile, RunEndedByASignalLeavesNoTemporary) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    dir.Write("out.qsm", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrepareProcess("test");  // installs the handlers that remove it
      OutputFile out;
      std::string why;
      if (CreateOutput((dir.path() / "out.qsm").string(), &out, &why) &&
          WriteOutput(&out, "partial", 7, &why)) {
        kill(getpid(), signal);
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(dir.Read("out.qsm"), "old");
    EXPECT_EQ(dir.Entries(), Files{"out.qsm"});
  }
}

TEST(OutputFile, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  dir.Write("out.qfm", "old");
  fs::permissions(dir.path() / "out.qfm", fs::perms(0640));
  std::string why;
  ASSERT_TRUE(WriteWholeOutput((dir.path() / "out.qfm").string(), "new", &why));
  EXPECT_EQ(fs::status(dir.path() / "out.qfm").permissions(), fs::perms(0640));
}

TEST(OutputFile, WhatCannotBeWrittenIsRefusedWithItsReason) {
  TempDir dir;
  dir.Write("folder/x", "");
  fs::create_symlink("loop", dir.path() / "loop");
  const struct {
    const char* path;
    const char* why;
  } kCases[] = {
      {"folder", "cannot create: Is a directory"},
      {"loop", "cannot create: Too many levels of symbolic links"},
      {"folder/x/y", "cannot create: Not a directory"},
  };
  for (const auto& c : kCases) {
    std::string why;
    EXPECT_FALSE(WriteWholeOutput((dir.path() / c.path).string(), "x", &why));
    EXPECT_EQ(why, c.why);
  }
  fs::remove(dir.path() / "loop");  // not to be listed
  EXPECT_EQ(dir.Entries(), (Files{"folder/", "folder/x"}));
}
#endif

}  // namespace
}  // namespace common
