/*
 * Checks the quoting and splitting routines against each other and against fixed texts. Round
 * trips insert a value into a line and compare what Split() returns, while the literal cases pin
 * the exact bytes, since an error shared by both directions would cancel out in a round trip. The
 * later tests repeat this with a code page 932 table, which has to be the same in the quoting and
 * the splitting call.
 */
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
    // An empty bare value leaves only a blank at the end of the line, which Split() skips without
    // adding an argument.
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
  // One backslash precedes the quote mark, so Quoted() adds 1 + 1 more before it: three
  // backslashes, which Split() halves to one plus a literal quote mark.
  EXPECT_EQ(Quoted("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(Bare("a b"), "\"a b\"");
}

TEST(CommandLineTest, SplitsLinesWrittenByHand) {
  // A quote mark inside an argument only toggles quoting, so ab"c d"ef stays one argument, and an
  // unclosed quoted part runs to the end of the line.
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

// The lead bytes of code page 932; the second byte of its characters runs
// from 0x40 to 0xFC and may be 0x5C, the backslash.
LeadBytes CodePage932() {
  LeadBytes leadBytes;
  for (int b = 0x81; b <= 0x9F; ++b) leadBytes.isLead[b] = true;
  for (int b = 0xE0; b <= 0xFC; ++b) leadBytes.isLead[b] = true;
  return leadBytes;
}

TEST(CommandLineTest, TwoByteCharactersAreNeverTakenForBackslashes) {
  const LeadBytes cp932 = CodePage932();
  // "\x83\x5C" is one character whose second byte is 0x5C.
  const std::pair<std::string, std::string> quoted[] = {
      {"\x83\x5C", "\"\x83\x5C\""},
      {"d\\\x83\x5C", "\"d\\\x83\x5C\""},
      {"\x83\x5C\\", "\"\x83\x5C\\\\\""},
      {"\x83\x5C\"", "\"\x83\x5C\\\"\""},
  };
  for (const auto& [value, expected] : quoted) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Quoted(value, cp932), expected);
  }
  // Without the code page's table the same bytes end in a backslash.
  EXPECT_EQ(Quoted("\x83\x5C"), "\"\x83\x5C\\\"");
}

TEST(CommandLineTest, TwoByteValuesSplitBackExactly) {
  const LeadBytes cp932 = CodePage932();
  // In "\x83 " the blank is a second byte, so Bare() adds no quote marks and Split() must not end
  // the argument there.
  const std::string values[] = {
      "\x83\x5C", "D:\\snd\\\x83\x5C.wav", "\x83\x5C\\", "a\x83\x5C\"b",
      "\x83\x5C \x83\x5C", "\x83 ", "x\x83\"", "8000\x83\x5C",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Split("tool\\conv " + Quoted(value, cp932) + " " +
                        Bare(value, cp932) + " " + Quoted("z", cp932),
                    cp932),
              (Args{"tool\\conv", value, value, "z"}));
  }
}

TEST(CommandLineTest, FindsAValueEndingInsideACharacter) {
  const LeadBytes cp932 = CodePage932();
  EXPECT_TRUE(EndsInLeadByte("abc\x83", cp932));
  // The scan steps from 0 to 2 over the pair and finds the last 0x83 alone; looking at the final
  // byte only would wrongly flag the next case too.
  EXPECT_TRUE(EndsInLeadByte("\x83\x5C\x83", cp932));
  EXPECT_FALSE(EndsInLeadByte("\x83\x83", cp932));  // one whole character
  EXPECT_FALSE(EndsInLeadByte("abc", cp932));
  EXPECT_FALSE(EndsInLeadByte("abc\x83", LeadBytes{}));
}

}  // namespace
}  // namespace command_line
