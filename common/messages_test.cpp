#include "messages.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Messages, PrintableEscapesControlBytesOnly) {
  const struct {
    std::string text, shown;
  } kCases[] = {
      {"plain name.qsm", "plain name.qsm"},
      {"80\n00", "80\\n00"},
      {"a\r\n", "a\\r\\n"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1B[31m\x7F", "\\x1B[31m\\x7F"},
      // Backslashes, quote marks and bytes of other characters stay.
      {"snd\\out\\\"x\".qfm", "snd\\out\\\"x\".qfm"},
      {"\x83\x5C\xC3\xA9", "\x83\x5C\xC3\xA9"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Printable(c.text), c.shown);
}

TEST(Messages, LongTextsAreShortenedInTheMiddle) {
  const std::size_t half = kShownBytes / 2;
  const std::string fits(kShownBytes, 'a');
  EXPECT_EQ(Shortened(fits), fits);
  EXPECT_EQ(Shortened(""), "");
  const std::string name = "song\\" + std::string(100000, 'x') + ".wav";
  const std::string shown = Shortened(name);
  EXPECT_EQ(shown, name.substr(0, half) + "[... " +
                       std::to_string(name.size() - 2 * half) +
                       " bytes left out ...]" + name.substr(name.size() - half));
  // A two-byte character across either cut is left out whole.
  std::string accented(kShownBytes + 10, 'e');
  accented.replace(half - 1, 2, "\xC3\xA9");
  accented.replace(accented.size() - half - 1, 2, "\xC3\xA9");
  EXPECT_EQ(Shortened(accented),
            accented.substr(0, half - 1) + "[... 12 bytes left out ...]" +
                accented.substr(accented.size() - half + 1));
}

// The one form of every report: the parts that are there, in order, each
// shown safely, so one line names the file first whatever failed.
TEST(Messages, ErrorTextJoinsThePartsThatAreThere) {
  const struct {
    Error error;
    std::string text;
  } kCases[] = {
      {Error("no.bin", kCannotOpen, "No such file or directory"),
       "no.bin: cannot open: No such file or directory"},
      {Error("list line 3", "longer than 65536 bytes: skipped", ""),
       "list line 3: longer than 65536 bytes: skipped"},
      {Error("", kCannotWrite, "Broken pipe"), "cannot write: Broken pipe"},
      {Error("a\nb.qsm", kCannotRead, "bad\x1B"),
       "a\\nb.qsm: cannot read: bad\\x1B"},
      {Error(), ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(ErrorText(c.error), c.text);
  const std::string longName(kShownBytes + 1, 'n');
  EXPECT_EQ(ErrorText(Error(longName, kCannotOpen, "x")),
            Shortened(longName) + ": cannot open: x");
}

}  // namespace
}  // namespace common
