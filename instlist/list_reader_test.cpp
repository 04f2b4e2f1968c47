#include "list_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace list_reader {
namespace {

// Reads all lines, through a buffer of `bufferSize` bytes when it is given.
std::vector<std::string> ReadAll(const std::string& bytes,
                                 size_t bufferSize = 0) {
  FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  ListReader reader =
      bufferSize == 0 ? ListReader(file) : ListReader(file, bufferSize);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  std::fclose(file);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(ListReaderTest, LineEndRules) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                 // last line without a line end
      {"\n", {""}},                         // a line end alone is a line
      {"a\n\nb", {"a", "", "b"}},           // an empty line takes its place
      {"a\rb\rc\r", {"a\rb\rc"}},           // lone CRs are text, but the last
      {"a\r\r\n", {"a\r"}},                 // only the CR before LF goes
      {"a\r\r", {"a\r"}},
      {"\r", {""}},
      {"\xEF\xBB\xBFvgi a.vgi\n", {"\xEF\xBB\xBFvgi a.vgi"}},  // BOM kept
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(ReadAll(c.bytes), c.lines);
    // A line end split between two reads is still one line end.
    EXPECT_EQ(ReadAll(c.bytes, 1), c.lines);
    EXPECT_EQ(ReadAll(c.bytes, 2), c.lines);
  }
}

TEST(ListReaderTest, LinesLongerThanTheBufferAreReadWhole) {
  const std::string longLine(200000, 'x');
  // CR LF split across buffer boundaries must still end the line.
  const std::string bytes = longLine + "\r\n" + std::string(65535, 'y') + "\r\nz\r";
  EXPECT_EQ(ReadAll(bytes), (Lines{longLine, std::string(65535, 'y'), "z"}));
}

TEST(ListReaderTest, UnopenedListHasNoLines) {
  ListReader reader(nullptr);
  std::string line = "stale";
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace list_reader
