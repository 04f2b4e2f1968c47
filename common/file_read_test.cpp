/*
 * Runs ReadInput on real files in a temporary directory, covering the size limit and the inputs
 * that cannot be opened.
 */
#include "file_read.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace common {
namespace {

using testing_support::TempDir;

TEST(FileRead, ReadInputStopsPastTheLimit) {
  TempDir dir;
  dir.Write("five", "12345");
  const std::string path = (dir.path() / "five").string();
  std::string bytes;
  Error error;
  // The limit is inclusive: five bytes fit a limit of 5, and a limit of 4 refuses them.
  EXPECT_EQ(ReadInput(path, 5, &bytes, &error), ReadResult::kOk);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadInput(path, 4, &bytes, &error), ReadResult::kTooLong);
}

// A missing file and a directory both fail on opening, naming the file.
TEST(FileRead, ReadInputFailsOnOpeningWithTheReason) {
  TempDir dir;
  dir.Write("folder/x", "");
  const std::string missing = (dir.path() / "missing").string();
  const std::string folder = (dir.path() / "folder").string();
#ifdef _WIN32
  // The Windows text is the program's own kIsDirectory; elsewhere it is the system's text for
  // EISDIR, hence the capital.
  const std::string isDirectory = "is a directory";
#else
  const std::string isDirectory = "Is a directory";
#endif
  const struct {
    std::string path, reason;
  } kCases[] = {
      {missing, "No such file or directory"},
      {folder, isDirectory},
  };
  for (const auto& c : kCases) {
    // Starts filled to show that ReadInput empties `bytes` even when the open fails.
    std::string bytes = "earlier";
    Error error;
    EXPECT_EQ(ReadInput(c.path, 10, &bytes, &error), ReadResult::kFailed);
    EXPECT_EQ(error.file, c.path);
    EXPECT_EQ(error.whatFailed, kCannotOpen);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(bytes, "");
  }
}

}  // namespace
}  // namespace common
