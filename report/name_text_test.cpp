/*
 * Checks the strict UTF-8 test on well-formed and malformed byte strings, then the conversion of
 * names that fail it. The exact Latin-1 results are expected only off Windows, where the code page
 * is fixed.
 */
#include "name_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NameText, Utf8IsTakenOnlyWhenWellFormed) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"bass.qfm", true},
      {"b\xC3\xA4ss", true},              // ä
      {"\xE2\x82\xAC", true},              // €
      {"\xF0\x9F\x8E\xB9", true},          // a four-byte character
      {"b\xE4ss", false},                  // Latin-1 ä
      {"\xC3", false},                     // cut short
      {"\xC0\xAF", false},                 // overlong
      {"\xE0\x80\xAF", false},             // overlong
      {"\xED\xA0\x80", false},             // a surrogate
      {"\xF4\x90\x80\x80", false},         // above U+10FFFF
      {"\x80", false},                     // a lone continuation
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_text::ValidUtf8(c.bytes), c.valid) << c.bytes;
  }
}

TEST(NameText, OtherNamesAreReadInTheLegacyCodePage) {
  EXPECT_EQ(name_text::Utf8Text("b\xC3\xA4ss"), "b\xC3\xA4ss");
#ifndef _WIN32
  EXPECT_EQ(name_text::LegacyCodePage(), "Latin-1");
  // E4 becomes C3 A4: its top two bits go into the first byte, its low six into the second.
  EXPECT_EQ(name_text::Utf8Text("b\xE4ss \xFF\x80"), "b\xC3\xA4ss \xC3\xBF\xC2\x80");
#endif
  // Holds in whichever code page the bytes are read.
  EXPECT_TRUE(name_text::ValidUtf8(name_text::Utf8Text("\xE4\xC3\xFF")));
}

}  // namespace
