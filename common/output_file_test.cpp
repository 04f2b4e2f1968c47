/*
 * Exercises writing an output through a temporary file that replaces its target. A typical test
 * sets up a TempDir, runs either WriteWholeOutput or an OutputFile's Create, Write and Discard on
 * a path in it, then compares the content and the directory's listing, where a leftover temporary
 * would show as an extra entry. Failures are compared as the single line that Said joins. Where
 * the result depends on how a process ends or on its standard output, a forked child does the
 * writing and the parent judges its exit status and the files it left.
 */
#include "output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "process.h"
#include "temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Files = std::vector<std::string>;

// What failed and why, as a report shows them after the file's name.
std::string Said(const Error& error) {
  return error.whatFailed + ": " + error.reason;
}

// The new content (3 bytes) is shorter than the old (24), so bytes of the old file surviving
// behind the new ones would make the comparison fail.
TEST(OutputFile, WholeOutputReplacesAnExistingFileAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("out.qfm", "an older and longer file");
  Error why;
  ASSERT_TRUE(WriteWholeOutput((dir.path() / "out.qfm").string(), "new", &why));
  EXPECT_EQ(dir.Read("out.qfm"), "new");
  EXPECT_EQ(dir.Entries(), Files{"out.qfm"});
}

TEST(OutputFile, OutputThatCannotBeCreatedLeavesNothing) {
  TempDir dir;
  Error why;
  EXPECT_FALSE(WriteWholeOutput((dir.path() / "no" / "out.qfm").string(), "x", &why));
  // rfind with position 0 can match only at the start, so this is a prefix test. The reason after
  // the colon is the system's own text and is compared in full only off Windows.
  EXPECT_EQ(Said(why).rfind("cannot create: ", 0), 0u) << Said(why);
#ifndef _WIN32
  EXPECT_EQ(Said(why), "cannot create: No such file or directory");
#endif
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(OutputFile, TemporaryIsAFreshNameBesideTheTargetAndGoesOnDiscard) {
  TempDir dir;
  dir.Write("out.qsm", "old");
  // Occupies the plain name a temporary file might take, so the test fails if Create uses or
  // Discard removes a file that was there before.
  dir.Write("out.qsm.part", "a file of the user's");
  const std::string target = (dir.path() / "out.qsm").string();
  OutputFile out;
  Error error;
  ASSERT_TRUE(out.Create(target, &error)) << Said(error);
  ASSERT_TRUE(out.Write("partial", &error)) << Said(error);
  const std::string temp = fs::path(out.TempPath()).filename().string();
  EXPECT_EQ(temp.rfind("out.qsm.", 0), 0u) << temp;
  EXPECT_EQ(temp.substr(temp.size() - 5), ".part") << temp;
  EXPECT_NE(temp, "out.qsm.part");
  // Read while the output is still open: the bytes have to be in the temporary file once Write
  // returns, with no flush or close in between.
  EXPECT_EQ(dir.Read(temp), "partial");
  out.Discard();
  EXPECT_EQ(dir.Read("out.qsm"), "old");
  EXPECT_EQ(dir.Read("out.qsm.part"), "a file of the user's");
  EXPECT_EQ(dir.Entries(), (Files{"out.qsm", "out.qsm.part"}));

  // Two tags in a row must differ, since a retry after a name collision helps only if it tries
  // another name.
  EXPECT_NE(RandomTag(), RandomTag());
}

TEST(OutputFile, OutputNeverCommittedGoesWithItsObject) {
  TempDir dir;
  dir.Write("out.qsm", "old");
  {
    // The inner block ends the object's life before the checks. Neither Discard nor a commit is
    // called, so the removal has to come from the destructor.
    OutputFile out;
    Error error;
    ASSERT_TRUE(out.Create((dir.path() / "out.qsm").string(), &error))
        << Said(error);
    ASSERT_TRUE(out.Write("partial", &error)) << Said(error);
  }
  EXPECT_EQ(dir.Read("out.qsm"), "old");
  EXPECT_EQ(dir.Entries(), Files{"out.qsm"});
}

// Repeats a sequence of several bytes, which std::string's count constructor cannot do for more
// than one char. Zero or fewer times gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(OutputFile, TemporaryNameBorrowsOnlyWhatFitsTheLimits) {
  const std::string n250(250, 'n');
  // The limits are arguments, so no real paths of that length are needed. The added part,
  // ".TAGTAGTA.part", is 14 bytes: a name limit of 255 leaves 241 to borrow, and a path limit of
  // 20 leaves 3 after "dd/", hence "out". At 17 nothing is left to borrow, and at 16 even the bare
  // suffix does not fit, which is reported as an empty name.
  const struct {
    const char* name;
    std::string target;
    std::size_t nameMax, pathMax;
    std::string expected;
  } kCases[] = {
      {"short name", "d/out.qfm", 255, 4095, "d/out.qfm.TAGTAGTA.part"},
      {"name cut to the name limit", "d/" + n250, 255, 4095,
       "d/" + std::string(241, 'n') + ".TAGTAGTA.part"},
      {"name cut to the path limit", "dd/out.qfm", 255, 20, "dd/out.TAGTAGTA.part"},
      {"nothing borrowed", "dd/out.qfm", 255, 17, "dd/.TAGTAGTA.part"},
      {"directory too long", "dd/out.qfm", 255, 16, ""},
      {"bare name", "out", 255, 4095, "out.TAGTAGTA.part"},
      // Ж is two bytes: the cut at 241 would fall between them.
      {"name cut before a whole character", "d/" + Repeated("\xD0\x96", 125), 255,
       4095, "d/" + Repeated("\xD0\x96", 120) + ".TAGTAGTA.part"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TempName(c.target, "TAGTAGTA", "/", c.nameMax, c.pathMax), c.expected);
  }
}

// What is at the name decides how an output is written; a failed Create
// leaves nothing open.
TEST(OutputFile, WhatIsAtTheNameChoosesTheMode) {
  TempDir dir;
  dir.Write("old.qsm", "old");
  dir.Write("folder/keep", "kept");
  const struct {
    const char* name;
    std::string path;
    // The mode expected after Create; kClosed also stands for Create returning false.
    OutputMode mode;
  } kCases[] = {
      {"a free name", (dir.path() / "new.qsm").string(), OutputMode::kTempFile},
      {"a regular file", (dir.path() / "old.qsm").string(), OutputMode::kTempFile},
      {"a directory", (dir.path() / "folder").string(), OutputMode::kClosed},
#ifndef _WIN32
      {"no name", "", OutputMode::kClosed},
      {"a device", "/dev/null", OutputMode::kDirect},
#endif
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OutputFile out;
    Error error;
    EXPECT_EQ(out.Create(c.path, &error), c.mode != OutputMode::kClosed)
        << Said(error);
    EXPECT_EQ(out.Mode(), c.mode);
    EXPECT_EQ(out.IsOpen(), c.mode != OutputMode::kClosed);
    // Only an output in kTempFile mode has a temporary path; a direct or failed one must report it
    // empty.
    EXPECT_EQ(out.TempPath().empty(), c.mode != OutputMode::kTempFile);
    // Also runs after a failed Create, so Discard has to accept an object that holds nothing open.
    out.Discard();
    EXPECT_EQ(out.Mode(), OutputMode::kClosed);
  }
  // "new.qsm" is absent: creating an output at a free name and discarding it must not leave the
  // name taken.
  EXPECT_EQ(dir.Entries(), (Files{"folder/", "folder/keep", "old.qsm"}));
}

#ifdef _WIN32
// Only a disk file is an output on Windows: what stands at the name
// otherwise is refused and left alone, and nothing is left beside it.
TEST(OutputFile, DevicesAndDirectoriesAreRefused) {
  const struct {
    const char* target;  // in the temporary directory
    const char* why;
  } kCases[] = {
      {"NUL", "cannot create: is a device, not a disk file"},
      {"\\\\.\\NUL", "cannot create: is a device, not a disk file"},
      {"folder", "cannot create: is a directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    dir.Write("folder/keep", "kept");
    const std::string target = (dir.path() / c.target).string();
    Error why;
    // fs::path's operator/ drops the left side when the right one has a root of its own, so the
    // "\\.\NUL" case yields a string starting with a backslash and is passed as given.
    EXPECT_FALSE(WriteWholeOutput(target[0] == '\\' ? c.target : target,
                                  "bytes", &why));
    EXPECT_EQ(Said(why), c.why);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder/", "folder/keep"}));
  }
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
    // Written only so that directory d exists for the links placed in it.
    dir.Write("d/x", "");
    dir.Write("e/t", "old");
    for (const auto& [link, target] : c.links) {
      // The target is stored as text and resolved from the link's own directory: d/out.qfm holding
      // "../e/t" leads to e/t, not to a path above the temporary directory.
      fs::create_symlink(target, dir.path() / link);
    }
    const Files before = dir.Entries();
    Error why;
    ASSERT_TRUE(WriteWholeOutput((dir.path() / c.links[0].first).string(), "new", &why))
        << Said(why);
    EXPECT_EQ(dir.Read(c.written), "new");
    for (const auto& [link, target] : c.links) {
      // The links must still hold their old text; replacing a link itself by a regular file would
      // make read_symlink fail.
      EXPECT_EQ(fs::read_symlink(dir.path() / link), target);
    }
    Files after = before;
    // Only this case adds an entry, because its target did not exist when the listing was taken.
    // Sorting puts it where Entries lists it.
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
    // The child leaves only by the signal or by _exit, which skips destructors and exit handlers.
    // Its copy of TempDir therefore cannot delete the directory that the parent is about to check.
    if (child == 0) {
      PrepareProcess("test");  // installs the handlers that remove it
      OutputFile out;
      Error error;
      if (out.Create((dir.path() / "out.qsm").string(), &error) &&
          out.Write("partial", &error)) {
        kill(getpid(), signal);
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child has to die of the signal itself. A handler that cleaned up and then exited with a
    // code would fail here, as would reaching _exit(1).
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(dir.Read("out.qsm"), "old");
    EXPECT_EQ(dir.Entries(), Files{"out.qsm"});
  }
}

TEST(OutputFile, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  dir.Write("out.qfm", "old");
  // 0640 differs both from the 0600 of a private temporary file and from the 0644 that a umask of
  // 022 gives, so a match there means the old mode was carried over.
  fs::permissions(dir.path() / "out.qfm", fs::perms(0640));
  Error why;
  ASSERT_TRUE(WriteWholeOutput((dir.path() / "out.qfm").string(), "new", &why));
  EXPECT_EQ(fs::status(dir.path() / "out.qfm").permissions(), fs::perms(0640));
}

TEST(OutputFile, WhatCannotBeWrittenIsRefusedWithItsReason) {
  TempDir dir;
  dir.Write("folder/x", "");
  // A link to itself never resolves, which gives the "too many levels" error without building a
  // long chain.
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
    Error why;
    EXPECT_FALSE(WriteWholeOutput((dir.path() / c.path).string(), "x", &why));
    EXPECT_EQ(Said(why), c.why);
  }
  fs::remove(dir.path() / "loop");  // not to be listed
  EXPECT_EQ(dir.Entries(), (Files{"folder/", "folder/x"}));
}

// A descriptor link stands for what the descriptor is: the output goes where
// the descriptor's next write would, between what was written before and
// after, whether the file was opened to append or to replace.
TEST(OutputFile, DescriptorLinkWritesAtTheDescriptorsPosition) {
  for (int flags : {O_APPEND, O_TRUNC}) {
    for (const char* link : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
      SCOPED_TRACE(std::string(link) + (flags == O_APPEND ? " >>" : " >"));
      TempDir dir;
      dir.Write("all.bin", "EARLIER|");
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int fd = open((dir.path() / "all.bin").c_str(), O_WRONLY | flags);
        // Exit code 2 marks a failed setup, 1 a failed write. dup2 makes descriptor 1 share the
        // position of fd, as a shell's redirection does.
        if (fd < 0 || dup2(fd, 1) != 1) _exit(2);
        Error why;
        // The && chain fixes the order of the three writes. With O_TRUNC, opening the file anew at
        // position 0 would put "OUTPUT|" over "HEAD|", and "TAIL" would then land at byte 5,
        // giving "OUTPUTAIL".
        const bool ok = write(1, "HEAD|", 5) == 5 &&
                        WriteWholeOutput(link, "OUTPUT|", &why) &&
                        write(1, "TAIL", 4) == 4;
        _exit(ok ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(dir.Read("all.bin"),
                flags == O_APPEND ? "EARLIER|HEAD|OUTPUT|TAIL" : "HEAD|OUTPUT|TAIL");
      EXPECT_EQ(dir.Entries(), Files{"all.bin"});
    }
  }
}

TEST(OutputFile, DescriptorLinkToAPipeWritesIntoThePipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string link = "/proc/self/fd/" + std::to_string(ends[1]);
  Error why;
  EXPECT_TRUE(WriteWholeOutput(link, "through", &why)) << Said(why);
  // With the last writing end closed, the read below meets end of file instead of blocking if
  // nothing was written. The 7 bytes fit the pipe's buffer, so one process can write first and
  // read afterwards.
  close(ends[1]);
  // Zero-filled and longer than the text, so the bytes read end in a terminator for EXPECT_STREQ.
  char got[16] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  close(ends[0]);
}

// A path whose directory leaves fewer than the temporary name's 14 added
// bytes below the system's limit still takes an output: the borrowed name is
// cut instead.
TEST(OutputFile, PathNearTheLimitIsWrittenOrRefusedWithWhatIsTooLong) {
  TempDir dir;
  // Directories down to 240 bytes below the limit.
  std::string base = dir.path().string() + "/";
  while (PATH_MAX - base.size() > 240 + 201) base += std::string(200, 'd') + "/";
  // Each step of the loop takes 201 bytes while more than 441 are left, so it stops with 241 to
  // 441. This component then gets 0 to 200 letters, within the usual 255-byte name limit, and its
  // slash leaves exactly 240.
  base += std::string(PATH_MAX - base.size() - 240 - 1, 'e') + "/";
  ASSERT_EQ(PATH_MAX - base.size(), 240u);
  fs::create_directories(base);

  // PATH_MAX counts the terminating zero, hence the 1. The name has 234 letters; with 14 more
  // bytes the path would be 9 over the limit, so a temporary name can borrow at most 225 of them.
  const std::string name(240 - 1 - 5, 'n');  // 5 bytes below the limit
  Error why;
  ASSERT_TRUE(WriteWholeOutput(base + name, "deep", &why)) << Said(why);
  EXPECT_EQ(testing_support::ReadFile(base + name), "deep");

  // A directory that leaves 10 bytes: the output's own name fits, a
  // temporary name does not.
  const std::string tight = base + std::string(240 - 10 - 1, 'f') + "/";
  fs::create_directory(tight);
  // Of the 10 bytes left, "o" and the terminator need 2, while the suffix alone needs 14. The
  // refusal must therefore name the directory's path, as the output's own name is not too long.
  EXPECT_FALSE(WriteWholeOutput(tight + "o", "x", &why));
  EXPECT_EQ(Said(why),
            "cannot create: the directory's path leaves no room for a "
            "temporary file beside the output");
  EXPECT_TRUE(fs::is_empty(tight));
}
#endif

}  // namespace
}  // namespace common
