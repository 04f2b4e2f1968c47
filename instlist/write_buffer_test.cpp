#include "write_buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace write_buffer {
namespace {

// What has reached the file so far, read back through its own stream.
std::string Contents(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    bytes += static_cast<char>(c);
  }
  return bytes;
}

TEST(WriteBufferTest, BytesGoOutInOrderOnceTheBufferIsFullAndOnFlush) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  WriteBuffer buffer(8);
  EXPECT_TRUE(buffer.Write(file, "abc"));
  EXPECT_EQ(Contents(file), "");
  EXPECT_TRUE(buffer.Write(file, "defgh"));  // 8 bytes: full
  EXPECT_EQ(Contents(file), "abcdefgh");
  EXPECT_TRUE(buffer.Write(file, std::string(20, 'x')));  // longer than the buffer
  EXPECT_TRUE(buffer.Write(file, "yz"));
  EXPECT_TRUE(buffer.Flush(file));
  EXPECT_EQ(Contents(file), "abcdefgh" + std::string(20, 'x') + "yz");
  EXPECT_TRUE(buffer.Flush(file));  // nothing left: nothing written
  EXPECT_EQ(Contents(file), "abcdefgh" + std::string(20, 'x') + "yz");
  std::fclose(file);
}

TEST(WriteBufferTest, FailedWritesAreReportedAndDropped) {
  // A stream opened for reading refuses every write.
  const testing_support::TempDir dir;
  dir.Write("file", "");
  const std::filesystem::path path = dir.path() / "file";
  FILE* file = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  WriteBuffer buffer(4);
  EXPECT_TRUE(buffer.Write(file, "ab"));
  EXPECT_FALSE(buffer.Write(file, "cd"));
  EXPECT_TRUE(buffer.Flush(file));  // the failed bytes were dropped
  EXPECT_TRUE(buffer.Write(file, "e"));
  EXPECT_FALSE(buffer.Flush(file));
  std::fclose(file);
}

}  // namespace
}  // namespace write_buffer
