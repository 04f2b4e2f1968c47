#include "list_encoding.h"

#include <gtest/gtest.h>

namespace list_encoding {
namespace {

TEST(ListEncodingTest, WarnsOfWhatTheFirstLineShows) {
  const std::string utf16 = "looks like UTF-16 text";
  const std::string utf8Mark = "starts with a UTF-8 byte-order mark";
  const std::string loneCr = "has line ends of a lone CR";
  struct Case {
    std::string firstLine;
    bool endedAtLf;
    std::string warning;  // the start of it; empty: no warning
  } cases[] = {
      // UTF-16 read byte for byte, in both byte orders; "wav" is the text.
      {std::string("\xFF\xFEw\0a\0v\0\r\0", 10), true, utf16},
      {std::string("\xFE\xFF\0w\0a\0v\0\r", 10), true, utf16},
      {"\xFF\xFE", false, utf16},  // the mark alone
      {"\xEF\xBB\xBFwav k.wav 8000", true, utf8Mark},
      {"\xEF\xBB\xBFnul\rnul", false, utf8Mark},  // one warning, the first
      {"nul\rwav k.wav 8000", false, loneCr},
      // Plain lists, and a CR that is text in a list with LF line ends.
      {"wav k.wav 8000", true, ""},
      {"nul", false, ""},
      {"", false, ""},
      {"qsm abc\rdef.qsm", true, ""},
      // Only a mark at the very start counts; a lone FF or EF is a byte of
      // the code page.
      {"nul \xFF\xFE", true, ""},
      {"\xFF" "abc", true, ""},
      {"\xEF\xBB" "c", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.firstLine));
    const std::string warning = EncodingWarning(c.firstLine, c.endedAtLf);
    if (c.warning.empty()) {
      EXPECT_EQ(warning, "");
    } else {
      EXPECT_EQ(warning.rfind(c.warning, 0), 0u) << warning;
    }
  }
}

}  // namespace
}  // namespace list_encoding
