#include "converter_io.h"

#include <gtest/gtest.h>

#include "program_run.h"

namespace converter_io {
namespace {

using testing_support::TempDir;

TEST(ConverterIo, ReadInputStopsPastTheLimit) {
  TempDir dir;
  dir.Write("five", "12345");
  const std::string path = (dir.path() / "five").string();
  std::string bytes, why;
  EXPECT_EQ(ReadInput(path, 5, &bytes, &why), ReadResult::kOk);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadInput(path, 4, &bytes, &why), ReadResult::kTooLong);
}

TEST(ConverterIo, ReadInputFailsWithTheReason) {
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

TEST(ConverterIo, WholeOutputReplacesAnExistingFileAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("out.qfm", "an older and longer file");
  std::string why;
  ASSERT_TRUE(WriteWholeOutput((dir.path() / "out.qfm").string(), "new", &why));
  EXPECT_EQ(dir.Read("out.qfm"), "new");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.qfm"});
}

TEST(ConverterIo, OutputThatCannotBeCreatedLeavesNothing) {
  TempDir dir;
  std::string why;
  EXPECT_FALSE(WriteWholeOutput((dir.path() / "no" / "out.qfm").string(), "x", &why));
  EXPECT_EQ(why, "cannot create: No such file or directory");
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(ConverterIo, DiscardedOutputLeavesAnExistingFileAlone) {
  TempDir dir;
  dir.Write("out.qsm", "old");
  OutputFile out;
  std::string why;
  ASSERT_TRUE(CreateOutput((dir.path() / "out.qsm").string(), &out, &why));
  out.stream << "partial";
  DiscardOutput(&out);
  EXPECT_EQ(dir.Read("out.qsm"), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.qsm"});
}

}  // namespace
}  // namespace converter_io
