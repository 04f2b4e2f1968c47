/*
 * Checks identity through real files in a temporary folder, then through hand-made FileIdentity
 * values. The latter reach the fallback to the final path on every platform, though IdentityOf
 * fills that path only on Windows.
 */
#include "file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "program_run.h"

namespace common {
namespace {

using testing_support::TempDir;

TEST(FileIdentity, OneFileByAnyNameAndNoOtherFile) {
  TempDir dir;
  dir.Write("a", "same bytes");
  dir.Write("b", "same bytes");
  dir.Write("sub/c", "");
  const std::string a = (dir.path() / "a").string();
  const std::string b = (dir.path() / "b").string();
  // Another text for the same file; on POSIX `sub` has to exist for this name to resolve.
  const std::string aAgain = (dir.path() / "sub" / ".." / "a").string();
  EXPECT_TRUE(SameFile(a, a));
  EXPECT_TRUE(SameFile(a, aAgain));
  EXPECT_FALSE(SameFile(a, b)) << "equal contents are not one file";
  EXPECT_FALSE(SameFile(a, (dir.path() / "missing").string()));
  EXPECT_FALSE(SameFile((dir.path() / "missing").string(),
                        (dir.path() / "missing").string()))
      << "a name that is no file is no file's identity";
  std::error_code error;
  // With an error code the call does not throw on a refused link, so a file system without hard
  // links skips this check.
  std::filesystem::create_hard_link(a, dir.path() / "link", error);
  if (!error) {
    EXPECT_TRUE(SameFile(a, (dir.path() / "link").string()));
  }
  FileIdentity identity;
  EXPECT_TRUE(IdentityOf(dir.path().string(), &identity)) << "directories have one too";
}

TEST(FileIdentity, ZeroNumbersAreUnknownAndTheFinalPathDecides) {
  // Both numbers are known here, so `b` picks the rule: {7, 43} with the same path is another
  // file, as known numbers win, while {7, 0} with that path is the same one.
  const FileIdentity a{7, 42, "\\\\?\\D:\\snd\\a.qsm"};
  const struct {
    const char* name;
    FileIdentity b;
    bool same;
  } kCases[] = {
      {"same numbers", {7, 42, ""}, true},
      {"other file index", {7, 43, "\\\\?\\D:\\snd\\a.qsm"}, false},
      {"other volume", {8, 42, ""}, false},
      {"index unknown, other final path", {7, 0, "\\\\?\\D:\\snd\\b.qsm"}, false},
      {"index unknown, same final path", {7, 0, "\\\\?\\D:\\snd\\a.qsm"}, true},
      {"volume unknown, same final path", {0, 42, "\\\\?\\D:\\snd\\a.qsm"}, true},
      {"volume unknown, other final path", {0, 42, "\\\\?\\D:\\snd\\b.qsm"}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameIdentity(a, c.b), c.same);
    // An unknown number on either side must lead to the same answer.
    EXPECT_EQ(SameIdentity(c.b, a), c.same);
  }
  // Two files that both report zero numbers are told apart by their paths,
  // and without a path they are not taken for one.
  EXPECT_FALSE(SameIdentity({7, 0, "\\\\?\\W:\\a"}, {7, 0, "\\\\?\\W:\\b"}));
  EXPECT_TRUE(SameIdentity({7, 0, "\\\\?\\W:\\a"}, {7, 0, "\\\\?\\W:\\a"}));
  // Two empty paths are equal as text, so SameIdentity has to test for an empty path before
  // comparing.
  EXPECT_FALSE(SameIdentity({0, 0, ""}, {0, 0, ""}));
}

}  // namespace
}  // namespace common
