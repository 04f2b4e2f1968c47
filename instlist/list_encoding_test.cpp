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
      // Without a mark: the NUL beside the first character tells.
      {std::string("w\0a\0v\0\r\0", 8), true, utf16},
      {std::string("\0w\0a\0v\0", 7), true, utf16},
      {std::string("\0\0", 2), true, ""},  // no text to tell by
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
      {std::string("m\0i\0d\0", 6), true},  // without a mark as well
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

// A name saved as UTF-8 that Windows reads in another code page: the
// hint is there only for valid UTF-8 beyond ASCII under a code page that is
// not UTF-8.
TEST(ListEncodingTest, HintsAtAUtf8ListOnlyUnderAnotherCodePage) {
  const std::string hint1252 =
      "the list is saved as UTF-8 but Windows reads names in code page 1252: "
      "save the list in Notepad as ANSI";
  struct Case {
    std::string line;
    unsigned codePage;
    std::string hint;
  } cases[] = {
      {"qsm Zo\xC3\xAB.qsm", 1252, hint1252},                // Zoë in UTF-8
      {"wav \xD0\x97\xD0\xBE\xD1\x8F.wav 8000", 1251,       // Зоя
       "the list is saved as UTF-8 but Windows reads names in code page 1251: "
       "save the list in Notepad as ANSI"},
      {"vgi \xE3\x82\xBD.vgi", 932,                          // ソ
       "the list is saved as UTF-8 but Windows reads names in code page 932: "
       "save the list in Notepad as ANSI"},
      {"qsm \xF0\x9F\x8E\xB5.qsm", 1252, hint1252},          // four bytes
      // Windows reads UTF-8 names as they are; POSIX names are bytes.
      {"qsm Zo\xC3\xAB.qsm", 65001, ""},
      {"qsm Zo\xC3\xAB.qsm", 0, ""},
      // ASCII only: nothing the code page changes.
      {"qsm Snare.qsm", 1252, ""},
      // The code page's own bytes: Zoë in 1252, Зоя in 1251, ソ in 932.
      {"qsm Zo\xEB.qsm", 1252, ""},
      {"wav \xC7\xEE\xFF.wav 8000", 1251, ""},
      {"vgi \x83\x5C.vgi", 932, ""},
      // Not valid UTF-8: a cut sequence, an overlong form, a surrogate.
      {"qsm Zo\xC3", 1252, ""},
      {"qsm \xC0\xAF.qsm", 1252, ""},
      {"qsm \xED\xA0\x80.qsm", 1252, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ListHint(c.line, c.codePage), c.hint) << c.line << " " << c.codePage;
  }
}

}  // namespace
}  // namespace list_encoding
