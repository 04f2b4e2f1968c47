#include "command_line.h"

#include <gtest/gtest.h>

namespace command_line {
namespace {

using Args = std::vector<std::string>;

// Values that a list line or a path can hold and that quoting must carry
// through unchanged.
const std::string kHardValues[] = {
    "plain",
    "with space",
    "tab\there",
    "",
    "quote\"inside",
    "\"",
    "\"\"",
    "trailing\\",
    "trailing\\\\",
    "D:\\snd\\dir\\",
    "back\\\"quote",
    "back\\\\\"quote",
    "inner\\back\\slash",
    "a&b.wav",
    "x|y.wav",
    "$(touch z).wav",
    "it's.wav",
    "`id`;rm -rf x",
    "8000&touch z",
    "^%PATH%<in>out!",
    " leading and trailing ",
};

TEST(CommandLineTest, QuotedValuesSplitBackExactly) {
  for (const std::string& value : kHardValues) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Split("tool\\conv " + Quoted(value) + " " + Quoted(value + "2")),
              (Args{"tool\\conv", value, value + "2"}));
  }
}

TEST(CommandLineTest, BareValuesSplitBackExactly) {
  for (const std::string& value : kHardValues) {
    SCOPED_TRACE(value);
    const Args expected =
        value.empty() ? Args{"tool\\conv", "x"} : Args{"tool\\conv", "x", value};
    EXPECT_EQ(Split("tool\\conv x " + Bare(value)), expected);
  }
}

TEST(CommandLineTest, OrdinaryValuesAreInsertedUnchanged) {
  EXPECT_EQ(Quoted("D:\\snd\\Kick.wav"), "\"D:\\snd\\Kick.wav\"");
  EXPECT_EQ(Bare("8000"), "8000");
  EXPECT_EQ(Bare("8000&touch"), "8000&touch");
  EXPECT_EQ(Bare(""), "");
}

TEST(CommandLineTest, EscapesFollowTheRuntimeRules) {
  EXPECT_EQ(Quoted("dir\\"), "\"dir\\\\\"");
  EXPECT_EQ(Quoted("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(Quoted("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(Bare("a b"), "\"a b\"");
}

TEST(CommandLineTest, SplitsLinesWrittenByHand) {
  const std::pair<std::string, Args> cases[] = {
      {"", {}},
      {"   ", {}},
      {"tool\\sox", {"tool\\sox"}},
      {"\"my tool\\x\" a", {"my tool\\x", "a"}},
      {"p a\\b \\\\server", {"p", "a\\b", "\\\\server"}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p ab\"c d\"ef", {"p", "abc def"}},
      {"p \"unclosed arg", {"p", "unclosed arg"}},
      {"p\ta\t\tb ", {"p", "a", "b"}},
  };
  for (const auto& [line, args] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Split(line), args);
  }
}

}  // namespace
}  // namespace command_line
