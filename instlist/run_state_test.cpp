/*
 * Pins down which calls count as empty and how the paths are put together from the arguments,
 * character for character.
 */
#include "run_state.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(RunStateTest, UsageOnlyWhenTheArgumentTextIsEmpty) {
  EXPECT_TRUE(IsUsageCall({}));
  EXPECT_TRUE(IsUsageCall({""}));
  EXPECT_FALSE(IsUsageCall({"", ""}));  // joined, they are one space
  EXPECT_FALSE(IsUsageCall({"list.txt"}));
}

// A trailing backslash in argument 3 is kept, so `base\` and `out` give two separators in a row.
// Blanks survive too, and a fourth argument changes nothing.
TEST(RunStateTest, PathsAreBuiltUntrimmed) {
  struct Case {
    Args args;
    std::string listPath, baseDir, outDir;
  } cases[] = {
      {{"songs\\instruments.txt", "build", "songs"}, "songs\\instruments.txt", "songs", "songs\\build"},
      // Argument 3 missing: the output directory sits at the root.
      {{"list.txt", "out"}, "list.txt", "", "\\out"},
      {{"list.txt"}, "list.txt", "", "\\"},
      {{"", ""}, "", "", "\\"},
      {{"l", "out", "base\\"}, "l", "base\\", "base\\\\out"},
      {{"l", " o ", " b "}, "l", " b ", " b \\ o "},
      {{"l", "o", "b", "ignored"}, "l", "b", "b\\o"},
  };
  for (const Case& c : cases) {
    const RunState state = BuildRunState(c.args);
    EXPECT_EQ(state.listPath, c.listPath);
    EXPECT_EQ(state.baseDir, c.baseDir);
    EXPECT_EQ(state.outDir, c.outDir);
    // No row has a column for includeDir, because it must equal outDir.
    EXPECT_EQ(state.includeDir, c.outDir);
    EXPECT_EQ(state.lineIndex, 0);
  }
}

}  // namespace
