// The characters a console window gets for a program's bytes, in the code
// pages of the users who reported garbled names: Western (1252), Cyrillic
// (1251) and Japanese (932).
#include "console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleTextTest, BytesOfTheCodePageBecomeItsCharacters) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::wstring characters;
  } cases[] = {
      {1252, "QSM File snd\\Zo\xEB.qsm\r\n", L"QSM File snd\\Zo\u00EB.qsm\r\n"},
      {1252, "C:\\Users\\Zo\xEB\\My Game", L"C:\\Users\\Zo\u00EB\\My Game"},
      {1251, "\xC7\xEE\xFF.wav", L"\u0417\u043E\u044F.wav"},
      // ソ, whose second byte is that of a backslash; then 日本.
      {932, "snd\\\x83\x5C.vgi", L"snd\\\u30BD.vgi"},
      {932, "\x93\xfa\x96\x7b\\a", L"\u65E5\u672C\\a"},
      {1252, "", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::CodePageText(c.bytes, c.codePage), c.characters)
        << c.codePage << " " << c.bytes;
  }
}

// A file or a pipe is no console window: its bytes stay as they are.
TEST(ConsoleTextTest, AFileIsNoConsoleWindow) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(common::IsConsoleWindow(file));
  std::fclose(file);
}

}  // namespace
