#include "cell_command_line.h"

#include <gtest/gtest.h>

namespace cell_command_line {
namespace {

bool ParseArgs(std::vector<std::string> args, bool pictureOptions, CommandLine* line) {
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return Parse(static_cast<int>(argv.size()), argv.data(), pictureOptions, line);
}

using Operands = std::vector<std::string>;

TEST(CellCommandLine, OptionsAnywhereBeforeTheirEnd) {
  CommandLine line;
  ASSERT_TRUE(ParseArgs({"in.bin", "--grid", "out.png", "--palette", "p.png",
                         "--sprites", "4"}, true, &line));
  EXPECT_TRUE(line.sprites);
  EXPECT_TRUE(line.grid);
  EXPECT_EQ(line.palettePath, "p.png");
  EXPECT_EQ(line.operands, (Operands{"in.bin", "out.png", "4"}));

  ASSERT_TRUE(ParseArgs({"-", "--", "--grid", "-x.png"}, true, &line));
  EXPECT_FALSE(line.grid);
  EXPECT_FALSE(line.palettePath.has_value());
  EXPECT_EQ(line.operands, (Operands{"-", "--grid", "-x.png"}));

  ASSERT_TRUE(ParseArgs({"--palette", "", "a"}, true, &line));
  EXPECT_EQ(line.palettePath, "");
}

TEST(CellCommandLine, UnknownOptionsAndAPaletteWithoutItsFile) {
  const struct {
    std::vector<std::string> args;
    bool pictureOptions;
  } cases[] = {
      {{"-s", "a", "b"}, true},
      {{"--sprite", "a", "b"}, true},
      {{"--grid", "a", "b"}, false},
      {{"--palette", "p.png", "a", "b"}, false},
      {{"a", "b", "--palette"}, true},
  };
  for (const auto& c : cases) {
    CommandLine line;
    EXPECT_FALSE(ParseArgs(c.args, c.pictureOptions, &line)) << c.args[0];
  }
}

TEST(CellCommandLine, Counts) {
  std::size_t count = 99;
  EXPECT_TRUE(ParseCount("1", 1024, &count));
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(ParseCount("01024", 1024, &count));
  EXPECT_EQ(count, 1024u);
  for (const char* bad : {"", "0", "1025", "-1", "+3", "3 ", "0x10",
                          "99999999999999999999999"}) {
    EXPECT_FALSE(ParseCount(bad, 1024, &count)) << bad;
    EXPECT_EQ(count, 1024u);
  }
}

}  // namespace
}  // namespace cell_command_line
