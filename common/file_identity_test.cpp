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
  const std::string aAgain = (dir.path() / "sub" / ".." / "a").string();
  EXPECT_TRUE(SameFile(a, a));
  EXPECT_TRUE(SameFile(a, aAgain));
  EXPECT_FALSE(SameFile(a, b)) << "equal contents are not one file";
  EXPECT_FALSE(SameFile(a, (dir.path() / "missing").string()));
  EXPECT_FALSE(SameFile((dir.path() / "missing").string(),
                        (dir.path() / "missing").string()))
      << "a name that is no file is no file's identity";
  std::error_code error;
  std::filesystem::create_hard_link(a, dir.path() / "link", error);
  if (!error) {
    EXPECT_TRUE(SameFile(a, (dir.path() / "link").string()));
  }
  FileIdentity identity;
  EXPECT_TRUE(IdentityOf(dir.path().string(), &identity)) << "directories have one too";
}

}  // namespace
}  // namespace common
