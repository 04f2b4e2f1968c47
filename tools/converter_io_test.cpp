/*
 * Tests the size limit and failure reasons of ReadInput on files in a temporary directory, and the
 * escapes of Printable on a table of texts.
 */
#include "converter_io.h"

#include <gtest/gtest.h>

#include "program_run.h"

namespace converter_io {
namespace {

using testing_support::TempDir;

TEST(ConverterIo, ReadInputStopsPastTheLimit) {
  TempDir dir;
  dir.Write("five", "12345");
  // The file holds 5 bytes, so limits 5 and 4 test both sides of the boundary.
  const std::string path = (dir.path() / "five").string();
  std::string bytes, why;
  EXPECT_EQ(ReadInput(path, 5, &bytes, &why), ReadResult::kOk);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadInput(path, 4, &bytes, &why), ReadResult::kTooLong);
}

TEST(ConverterIo, ReadInputFailsWithTheReason) {
  TempDir dir;
  // The file is there only so that "folder" exists as a directory.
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
  // Only the first 11 characters are compared, which leaves the system's reason open.
  EXPECT_EQ(why.substr(0, 11), "cannot read") << why;
#endif
}

TEST(ConverterIo, PrintableEscapesControlBytesOnly) {
  // The nul case passes its length, 8, because a string built from the bare literal would end at
  // the zero byte.
  const struct {
    std::string text, shown;
  } kCases[] = {
      {"plain name.qsm", "plain name.qsm"},
      {"80\n00", "80\\n00"},
      {"a\r\n", "a\\r\\n"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1B[31m\x7F", "\\x1B[31m\\x7F"},
      // Backslashes, quote marks and bytes of other characters stay.
      {"snd\\out\\\"x\".qfm", "snd\\out\\\"x\".qfm"},
      {"\x83\x5C\xC3\xA9", "\x83\x5C\xC3\xA9"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Printable(c.text), c.shown);
}

}  // namespace
}  // namespace converter_io
