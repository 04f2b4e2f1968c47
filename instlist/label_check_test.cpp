/*
 * Feeds hand-made blocks to LabelWarnings and checks which labels are warned of, in what order and
 * with which line numbers.
 */
#include "label_check.h"

#include <gtest/gtest.h>

namespace label_check {
namespace {

std::vector<pointer_list::IncludeBlock> Blocks(
    const std::vector<std::pair<std::string, int64_t>>& labels) {
  std::vector<pointer_list::IncludeBlock> blocks;
  for (const auto& [label, lineIndex] : labels) {
    // The include path is a filler, since LabelWarnings reads just the label and the line index.
    blocks.push_back({label, "\"x\"", lineIndex});
  }
  return blocks;
}

TEST(LabelCheckTest, OneWarningPerLabelTheAssemblerRefuses) {
  // The indices skip 5, so line numbers taken from a block's position instead of its lineIndex
  // would show up as wrong.
  const std::vector<LabelWarning> warnings = LabelWarnings(Blocks({
      {"kick", 0}, {"h\xC3\xA4t", 1}, {"a.b$c_1", 2},  // symbol names
      {"hat", 3}, {"h\xC3\xA4t;rm", 4}, {"hat", 6}, {"1st", 7}, {"", 8},
      {"hat", 9}, {"h\xC3\xA4t;rm", 10}, {"a,b", 11}}));
  ASSERT_EQ(warnings.size(), 5u);
  // Indices 3, 6 and 9, each plus one.
  EXPECT_EQ(warnings[0].what, "list lines 4, 7 and 10");
  EXPECT_EQ(warnings[0].warning,
            "the label \"hat\" is given more than once, which the assembler refuses: "
            "these lines name files of one stem");
  EXPECT_EQ(warnings[1].what, "list lines 5 and 11");
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves the rest open.
  EXPECT_EQ(warnings[1].warning.rfind("the label \"h\xC3\xA4t;rm\" is no symbol name, ", 0), 0u);
  EXPECT_EQ(warnings[2].what, "list line 8");
  EXPECT_EQ(warnings[3].what, "list line 9");
  EXPECT_EQ(warnings[3].warning.rfind("the label \"\" is empty, ", 0), 0u);
  EXPECT_EQ(warnings[4].what, "list line 12");
}

TEST(LabelCheckTest, NoWarningForDistinctSymbolNames) {
  EXPECT_TRUE(LabelWarnings(Blocks({{"piano", 0}, {"bass", 1}, {"kick", 3}})).empty());
}

}  // namespace
}  // namespace label_check
