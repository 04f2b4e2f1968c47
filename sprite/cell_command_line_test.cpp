/*
 * Checks how Parse sorts arguments into options and operands for each of the two programs, the
 * exact reports for bad options, and the limits of ParseColour and ParseCount. The command line
 * tests go through ParseArgs, which builds an argv from plain strings. Several tests parse into
 * the same CommandLine again, so they also rely on Parse clearing what an earlier call stored.
 */
#include "cell_command_line.h"

#include <gtest/gtest.h>

namespace cell_command_line {
namespace {

// Runs Parse on `args` as cells2png when `pictureOptions` is true, else as png2cells. `args` is a
// copy because argv needs writable characters that live through the call. A caller that passes no
// `failure` gets a local one filled and dropped.
bool ParseArgs(std::vector<std::string> args, bool pictureOptions, CommandLine* line,
               common::Error* failure = nullptr) {
  // Parse starts at argv[1], so a program name has to fill argv[0]. It goes in before the pointers
  // are taken, as inserting can move the strings.
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  common::Error ignored;
  return Parse(static_cast<int>(argv.size()), argv.data(),
               pictureOptions ? Program::kCells2Png : Program::kPng2Cells, line,
               failure != nullptr ? failure : &ignored);
}

using Operands = std::vector<std::string>;

TEST(CellCommandLine, OptionsAnywhereBeforeTheirEnd) {
  CommandLine line;
  // --palette takes the argument after it, while --sprites is a flag and leaves "4" as an operand.
  ASSERT_TRUE(ParseArgs({"in.bin", "--grid", "out.png", "--palette", "p.png",
                         "--sprites", "4"}, true, &line));
  EXPECT_TRUE(line.sprites);
  EXPECT_TRUE(line.grid);
  EXPECT_EQ(line.palettePath, "p.png");
  EXPECT_EQ(line.operands, (Operands{"in.bin", "out.png", "4"}));

  // A lone "-" is an operand, and "--" ends the options, so "--grid" after it sets no flag. The
  // checks on grid and palettePath would also fail if values from the first parse stayed.
  ASSERT_TRUE(ParseArgs({"-", "--", "--grid", "-x.png"}, true, &line));
  EXPECT_FALSE(line.grid);
  EXPECT_FALSE(line.palettePath.has_value());
  EXPECT_EQ(line.operands, (Operands{"-", "--grid", "-x.png"}));

  // An empty value counts as given: the optional holds "" and is not unset.
  ASSERT_TRUE(ParseArgs({"--palette", "", "a"}, true, &line));
  EXPECT_EQ(line.palettePath, "");
}

TEST(CellCommandLine, EachProgramsOwnOptions) {
  CommandLine line;
  ASSERT_TRUE(ParseArgs({"--palette-out", "p.bin", "a", "--sprites", "b"}, false, &line));
  EXPECT_EQ(line.paletteOutPath, "p.bin");
  EXPECT_TRUE(line.sprites);
  ASSERT_TRUE(ParseArgs({"--scale", "4", "--grid-colour", "00ff00", "a", "b"}, true, &line));
  EXPECT_EQ(line.scale, "4");
  EXPECT_EQ(line.gridColour, "00ff00");
  // Both requests are present, and --version, which comes first, is the one reported.
  ASSERT_TRUE(ParseArgs({"a", "--version", "b", "--help"}, true, &line));
  EXPECT_EQ(line.info, common::InfoRequest::kVersion);
  ASSERT_TRUE(ParseArgs({"--grid-color", "#00ff00", "a", "b"}, true, &line));
  EXPECT_EQ(line.gridColour, "#00ff00");
}

// Every option that takes a value takes it after '=' too, as getopt_long
// does: the value is all that follows the first '=', and may be empty.
TEST(CellCommandLine, ValuesAfterAnEqualsSign) {
  CommandLine line;
  ASSERT_TRUE(ParseArgs({"--scale=4", "--grid-colour=#102030", "--palette=a=b.png",
                         "in", "out"}, true, &line));
  EXPECT_EQ(line.scale, "4");
  EXPECT_EQ(line.gridColour, "#102030");
  EXPECT_EQ(line.palettePath, "a=b.png");
  EXPECT_EQ(line.operands, (Operands{"in", "out"}));
  ASSERT_TRUE(ParseArgs({"--grid-color=00ff00", "--scale=", "in", "out"}, true, &line));
  EXPECT_EQ(line.gridColour, "00ff00");
  // Parse succeeds with an empty --scale: it stores the text without checking that it is a number
  // from 1 to 16.
  EXPECT_EQ(line.scale, "");
  ASSERT_TRUE(ParseArgs({"--palette-out=-", "in", "out"}, false, &line));
  EXPECT_EQ(line.paletteOutPath, "-");
  EXPECT_EQ(line.operands, (Operands{"in", "out"}));
  // After "--" it is an operand like any other.
  ASSERT_TRUE(ParseArgs({"--", "--scale=4", "out"}, true, &line));
  EXPECT_FALSE(line.scale.has_value());
  EXPECT_EQ(line.operands, (Operands{"--scale=4", "out"}));
}

TEST(CellCommandLine, UnknownOptionsAndOptionsWithoutTheirValue) {
  // `pictureOptions` picks the program, so --grid is unknown to png2cells and --palette-out to
  // cells2png. "--sprite" must fail as well: a shortened name is not taken for --sprites. A known
  // flag with '=' gets its own report, even when nothing follows the sign, as in "--grid=".
  const struct {
    std::vector<std::string> args;
    bool pictureOptions;
    struct {
      std::string file, text;  // the report's text after the argument
    } failure;
  } cases[] = {
      {{"-s", "a", "b"}, true, {"-s", "unknown option (cells2png --help lists the options)"}},
      {{"--sprite", "a", "b"}, false,
       {"--sprite", "unknown option (png2cells --help lists the options)"}},
      {{"--grid", "a", "b"}, false,
       {"--grid", "unknown option (png2cells --help lists the options)"}},
      {{"--palette", "p.png", "a", "b"}, false,
       {"--palette", "unknown option (png2cells --help lists the options)"}},
      {{"--palette-out", "p.bin", "a", "b"}, true,
       {"--palette-out", "unknown option (cells2png --help lists the options)"}},
      {{"--palette-out=x.bin", "a", "b"}, true,
       {"--palette-out=x.bin", "unknown option (cells2png --help lists the options)"}},
      {{"--sprites=yes", "a", "b"}, false,
       {"--sprites=yes", "takes no value: write --sprites alone"}},
      {{"a", "--grid=", "b"}, true, {"--grid=", "takes no value: write --grid alone"}},
      {{"--help=x", "a", "b"}, true, {"--help=x", "takes no value: write --help alone"}},
      {{"-s=3", "a", "b"}, true, {"-s=3", "unknown option (cells2png --help lists the options)"}},
      {{"a", "b", "--palette"}, true, {"--palette", "needs a file name after it"}},
      {{"a", "b", "--scale"}, true, {"--scale", "needs a number from 1 to 16 after it"}},
  };
  for (const auto& c : cases) {
    CommandLine line;
    common::Error failure;
    EXPECT_FALSE(ParseArgs(c.args, c.pictureOptions, &line, &failure)) << c.args[0];
    // The argument takes the place of the file name in the error, whole as typed, with any
    // "=x.bin" part.
    EXPECT_EQ(failure.file, c.failure.file);
    EXPECT_EQ(common::ErrorText(failure), c.failure.file + ": " + c.failure.text);
  }
}

TEST(CellCommandLine, Colours) {
  cell_image::Rgb colour;
  // Each pair of digits is one channel: FF is 255, 80 is 128 and 01 is 1.
  ASSERT_TRUE(ParseColour("#FF8001", &colour));
  EXPECT_EQ(colour, (cell_image::Rgb{255, 128, 1}));
  ASSERT_TRUE(ParseColour("0a0B0c", &colour));
  EXPECT_EQ(colour, (cell_image::Rgb{10, 11, 12}));
  // Wrong lengths come first; "GG0000" and "ff 000" have six characters but not six hexadecimal
  // digits, and "##ff0000" still has seven after one '#' is dropped.
  for (const char* bad : {"", "#", "FF00F", "FF00FF0", "GG0000", "ff 000", "##ff0000"}) {
    EXPECT_FALSE(ParseColour(bad, &colour)) << bad;
  }
}

TEST(CellCommandLine, Counts) {
  std::size_t count = 99;
  EXPECT_TRUE(ParseCount("1", 1024, &count));
  EXPECT_EQ(count, 1u);
  // A leading zero is allowed, and the limit itself is accepted.
  EXPECT_TRUE(ParseCount("01024", 1024, &count));
  EXPECT_EQ(count, 1024u);
  // The 23 nines do not fit in 64 bits and must be refused, not wrapped. After every refusal
  // `count` still holds 1024 from the last success.
  for (const char* bad : {"", "0", "1025", "-1", "+3", "3 ", "0x10",
                          "99999999999999999999999"}) {
    EXPECT_FALSE(ParseCount(bad, 1024, &count)) << bad;
    EXPECT_EQ(count, 1024u);
  }
}

}  // namespace
}  // namespace cell_command_line
