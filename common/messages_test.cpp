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

}  // namespace
}  // namespace common
