// The conversions of names between a program's bytes and the system's
// UTF-16, in UTF-8 (the programs that take any name) and in the ANSI code
// pages of the users who reported garbled names (1252, 1251, 932).
#include "name_code_page.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "console_text.h"

namespace common {
namespace {

TEST(NameCodePage, BytesOfACodePageBecomeTheirCharacters) {
  struct Case {
    const char* name;
    unsigned codePage;
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"ASCII", CP_UTF8, "snd\\kick.wav", L"snd\\kick.wav"},
      {"Latin-1 in UTF-8", CP_UTF8, "Zo\xC3\xAB.png", L"Zo\u00EB.png"},
      {"Latin-1 in 1252", 1252, "Zo\xEB.png", L"Zo\u00EB.png"},
      {"Cyrillic in UTF-8", CP_UTF8, "\xD0\x97\xD0\xBE\xD1\x8F", L"\u0417\u043E\u044F"},
      {"Cyrillic in 1251", 1251, "\xC7\xEE\xFF", L"\u0417\u043E\u044F"},
      {"CJK in UTF-8", CP_UTF8, "\xE6\x9D\xB1\xE4\xBA\xAC", L"\u6771\u4EAC"},
      // ソ, whose second byte is that of a backslash.
      {"CJK in 932", 932, "\x83\x5C.vgi", L"\u30BD.vgi"},
      {"beyond the BMP", CP_UTF8, "\xF0\x9F\x8E\xB9", L"\U0001F3B9"},
      {"empty", CP_UTF8, "", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring wide;
    ASSERT_TRUE(WideText(c.bytes, c.codePage, &wide));
    EXPECT_EQ(wide, c.wide);
    bool lossy = true;
    EXPECT_EQ(CodePageBytes(c.wide, c.codePage, &lossy), c.bytes);
    EXPECT_FALSE(lossy);
  }
}

// Bytes that are no UTF-8 would name another file: they fail, and say why.
TEST(NameCodePage, BytesThatAreNoUtf8Fail) {
  for (const std::string bytes : {"Zo\xEB.png", "\xC3", "\xED\xA0\x80", "\xC0\xAF"}) {
    SCOPED_TRACE(bytes);
    std::wstring wide;
    EXPECT_FALSE(WideText(bytes, CP_UTF8, &wide));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
}

// What a code page has not is marked as lost, never swapped for a
// character that looks like it.
TEST(NameCodePage, CharactersACodePageHasNotAreMarkedLost) {
  struct Case {
    const char* name;
    std::wstring wide;
    unsigned codePage;
    std::string bytes;
  } cases[] = {
      {"Cyrillic in 1252", L"\u0417\u043E\u044F.bin", 1252, "???.bin"},
      {"CJK in 1251", L"\u6771.bin", 1251, "?.bin"},
      {"no best fit: a with ring", L"\u0101", 1252, "?"},
      {"lone surrogate in UTF-8", L"a\xD800" L"b", CP_UTF8, "a\xEF\xBF\xBD" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool lossy = false;
    EXPECT_EQ(CodePageBytes(c.wide, c.codePage, &lossy), c.bytes);
    EXPECT_TRUE(lossy);
  }
}

// A file or a pipe gets a line in the ANSI code page where it fits, as
// logs have always held it, and in UTF-8 where it does not; a program
// whose names are in the ANSI code page writes its bytes as they are.
TEST(NameCodePage, AFileGetsAnsiWhereItFitsElseUtf8) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the ANSI code page 1252";
  struct Case {
    const char* name;
    unsigned names;
    std::string line;
    std::string written;
  } cases[] = {
      {"ASCII", CP_UTF8, "png2cells: a.png: cannot open\n",
       "png2cells: a.png: cannot open\n"},
      {"Latin-1", CP_UTF8, "png2cells: Zo\xC3\xAB.png: x\n", "png2cells: Zo\xEB.png: x\n"},
      {"Cyrillic", CP_UTF8, "png2cells: \xD0\x97.png: x\n", "png2cells: \xD0\x97.png: x\n"},
      {"ANSI names", CP_ACP, "instlist: Zo\xEB.wav: x\n", "instlist: Zo\xEB.wav: x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetNameCodePage(c.names);
    EXPECT_EQ(FileText(c.line), c.written);
  }
  SetNameCodePage(CP_ACP);
}

}  // namespace
}  // namespace common
