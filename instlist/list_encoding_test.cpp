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

// The run fails when the encoding cost the list an instrument.
TEST(ListEncodingTest, CostsAnInstrumentWhenALineWouldHaveCounted) {
  const std::pair<std::string, bool> cases[] = {
      {std::string("\xFF\xFEn\0u\0l\0", 8), true},  // any UTF-16 list
      {"\xFF\xFE", true},
      {"\xEF\xBB\xBFwav k.wav 8000", true},
      {"\xEF\xBB\xBFWav k.wav 8000", true},  // would be reported without it
      {"\xEF\xBB\xBFmid song.mid", false},
      {"\xEF\xBB\xBF", false},
      {"mid a.mid\rnul", true},  // lone CRs: any line would count
      {"mid a.mid\rmid b.mid", false},
      {"qsm abc\rdef.qsm", false},  // LF line ends: no warning, no cost
  };
  for (const auto& [firstLine, costs] : cases) {
    SCOPED_TRACE(testing::PrintToString(firstLine));
    const bool endedAtLf = firstLine == "qsm abc\rdef.qsm";
    EXPECT_EQ(CostsAnInstrument(firstLine, endedAtLf), costs);
  }
}

}  // namespace
}  // namespace list_encoding
