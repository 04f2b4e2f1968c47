#include "pointer_list.h"

#include <gtest/gtest.h>

namespace pointer_list {
namespace {

TEST(PointerListTest, HexIsCapitalWithoutLeadingZeros) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {9, "9"}, {10, "A"}, {26, "1A"}, {255, "FF"}, {256, "100"},
      {0x7FFFFFFF, "7FFFFFFF"}, {0x1ABCDEF01LL, "1ABCDEF01"}};
  for (const auto& [value, hex] : cases) EXPECT_EQ(Hex(value), hex);
}

TEST(PointerListTest, LineForms) {
  EXPECT_EQ(HeaderLine("songs\\instruments.txt"),
            "; Quavi Pointer List for songs\\instruments.txt :) ");
  EXPECT_EQ(HeaderLine(""), "; Quavi Pointer List for  :) ");
  EXPECT_EQ(EntryLine("kick", 26), "    Quavi_ListEntry kick ; 1A");
  EXPECT_EQ(EntryLine("", 0), "    Quavi_ListEntry  ; 0");
  EXPECT_EQ(EmptyEntryLine(255), "    Quavi_ListEntry 0 ; FF Empty/unused");
}

TEST(PointerListTest, WorkedExampleByteForByte) {
  // tfi piano.tfi, nul, qps bass.qps from songs\instruments.txt into build:
  // the nul line has no include block.
  const IncludeBlock piano{"piano", "\"songs\\build\\piano.qfm\""};
  const IncludeBlock bass{"bass", "\"songs\\build\\bass.qps\""};
  const std::string file =
      HeaderLine("songs\\instruments.txt") + "\r\n" + EntryLine("piano", 0) +
      "\r\n" + EmptyEntryLine(1) + "\r\n" + EntryLine("bass", 2) + "\r\n" +
      EndText() + IncludeBlockText(piano) + IncludeBlockText(bass);
  EXPECT_EQ(file,
            "; Quavi Pointer List for songs\\instruments.txt :) \r\n"
            "    Quavi_ListEntry piano ; 0\r\n"
            "    Quavi_ListEntry 0 ; 1 Empty/unused\r\n"
            "    Quavi_ListEntry bass ; 2\r\n"
            "    Quavi_ListEnd\r\n"
            "\r\n"
            "\r\n"
            "piano:\r\n"
            "   incbin \"songs\\build\\piano.qfm\"\r\n"
            "   even\r\n"
            "bass:\r\n"
            "   incbin \"songs\\build\\bass.qps\"\r\n"
            "   even\r\n");
}

}  // namespace
}  // namespace pointer_list
