#include "list_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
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
  const std::string longLine(kMaxLineBytes, 'x');
  // CR LF split across buffer boundaries must still end the line.
  const std::string bytes = longLine + "\r\n" + std::string(65535, 'y') + "\r\nz\r";
  EXPECT_EQ(ReadAll(bytes), (Lines{longLine, std::string(65535, 'y'), "z"}));
}

std::vector<std::int64_t> reported;  // the line numbers ReadLong was told of

void Record(std::int64_t lineNumber, size_t maxLineBytes) {
  EXPECT_EQ(maxLineBytes, 4u);
  reported.push_back(lineNumber);
}

// Reads `bytes` with a limit of 4 bytes to a line, through a buffer of
// `bufferSize` bytes; the lines, with "SKIPPED" for each line skipped.
Lines ReadLong(const std::string& bytes, size_t bufferSize) {
  reported.clear();
  FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  ListReader reader(file, bufferSize, 4, Record);
  Lines lines;
  std::string line;
  while (reader.ReadLine(&line)) {
    EXPECT_TRUE(!reader.Skipped() || line.empty());
    lines.push_back(reader.Skipped() ? "SKIPPED" : line);
  }
  std::fclose(file);
  return lines;
}

// A line longer than the limit is reported once, by its number, and read
// as an empty line; the lines around it are not touched. The limit counts
// the text: a CR LF or a CR ending the file is not part of it.
TEST(ListReaderTest, LinesLongerThanTheLimitAreSkippedAndReported) {
  const struct {
    std::string bytes;
    Lines lines;
    std::vector<std::int64_t> reported;
  } cases[] = {
      {"abcd\nabcde\nxy\n", {"abcd", "SKIPPED", "xy"}, {2}},
      {"abcd\r\nabcd\r", {"abcd", "abcd"}, {}},
      {"abcd\rx\n", {"SKIPPED"}, {1}},
      {"abcde", {"SKIPPED"}, {1}},
      {std::string(100, 'z') + "\n\n" + std::string(5, 'z'),
       {"SKIPPED", "", "SKIPPED"}, {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    for (size_t bufferSize : {1, 3, 64}) {
      EXPECT_EQ(ReadLong(c.bytes, bufferSize), c.lines) << bufferSize;
      EXPECT_EQ(reported, c.reported) << bufferSize;
    }
  }
}

TEST(ListReaderTest, UnopenedListHasNoLines) {
  FILE* unopened = nullptr;
  ListReader reader(unopened);
  std::string line = "stale";
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace list_reader
