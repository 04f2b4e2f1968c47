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
  std::string bytes, why;
  EXPECT_EQ(ReadInput(path, 5, &bytes, &why), ReadResult::kOk);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadInput(path, 4, &bytes, &why), ReadResult::kTooLong);
}

TEST(FileRead, ReadInputFailsWithTheReason) {
  TempDir dir;
  dir.Write("folder/x", "");
  std::string bytes, why;
  EXPECT_EQ(ReadInput((dir.path() / "missing").string(), 10, &bytes, &why),
            ReadResult::kFailed);
  EXPECT_EQ(why, "cannot open: No such file or directory");
  EXPECT_EQ(ReadInput((dir.path() / "folder").string(), 10, &bytes, &why),
            ReadResult::kFailed);
  // POSIX opens a directory and fails on reading it; Windows fails to open.
#ifdef _WIN32
  EXPECT_EQ(why.substr(0, 11), "cannot open") << why;
#else
  EXPECT_EQ(why.substr(0, 11), "cannot read") << why;
#endif
}

}  // namespace
}  // namespace common
