/*
 * Writes three bytes just past 4 GiB through the file layer, then checks the size it reports and,
 * with a separate ifstream, where the bytes landed.
 */
#include "file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

TEST(FileIo, OffsetsAndSizesPastFourGiBKeepAllTheirBits) {
#ifdef _WIN32
  GTEST_SKIP() << "files are not sparse by default here; 4 GiB would be written";
#endif
  const testing_support::TempDir dir;
  const fs::path path = dir.path() / "big.bin";
  // This is 4294967301; cut to 32 bits it would be 5, and the size check would see 8 instead of
  // 4294967304.
  const std::uint64_t offset = (std::uint64_t{1} << 32) + 5;
  const unsigned char bytes[3] = {'a', 'b', 'c'};
  std::string why;
  File file;
  ASSERT_TRUE(OpenForWriting(path.string(), &file, &why)) << why;
  ASSERT_TRUE(WriteAt(file, offset, bytes, sizeof bytes, &why)) << why;
  ASSERT_TRUE(Close(&file, &why)) << why;

  std::uint64_t size = 0;
  ASSERT_TRUE(OpenForReading(path.string(), &file, &size, &why)) << why;
  EXPECT_TRUE(Close(&file, &why)) << why;
  EXPECT_EQ(size, offset + sizeof bytes);
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset - 1));
  char back[4] = {};
  in.read(back, 4);
  // The zero is the last byte of the unwritten gap; the explicit length keeps it in the string.
  EXPECT_EQ(std::string(back, 4), std::string("\0abc", 4));
}

}  // namespace
}  // namespace common
