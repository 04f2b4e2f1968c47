#include "depfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace depfile {
namespace {

TEST(DepfileTest, EscapesWhatMakeAndNinjaWouldReadOtherwise) {
  const std::pair<std::string, std::string> cases[] = {
      {"song/kick.wav", "song/kick.wav"},
      {"my song/kick 1.wav", "my\\ song/kick\\ 1.wav"},
      {"a$b$$c", "a$$b$$$$c"},
      {"take#2.wav", "take\\#2.wav"},
      {"C:\\snd\\a b", "C:\\snd\\a\\ b"},
      {"C:/snd/a", "C:/snd/a"},
      // Backslashes are literal, except right before an escaped byte, where
      // they are doubled.
      {"song\\kick.wav", "song\\kick.wav"},
      {"dir\\ x", "dir\\\\\\ x"},
      {"x\\\\#y", "x\\\\\\\\\\#y"},
      {"(1)-[2]_@!~,+{}.\x80\xff", "(1)-[2]_@!~,+{}.\x80\xff"},
  };
  for (const auto& [name, written] : cases) {
    std::string escaped, why;
    EXPECT_TRUE(EscapeName(name, &escaped, &why)) << name;
    EXPECT_EQ(escaped, written) << name;
  }
}

TEST(DepfileTest, RefusesNamesNoReaderTakesBack) {
  for (const std::string& name :
       {std::string(), std::string("a\0b", 3), std::string("a\nb"),
        std::string("a\rb"), std::string("dir\\"), std::string("x:")}) {
    std::string escaped, why;
    EXPECT_FALSE(EscapeName(name, &escaped, &why)) << name;
    EXPECT_FALSE(why.empty());
  }
}

// Names that make reads as syntax, whatever the escape: each is refused
// with what make would make of it.
TEST(DepfileTest, RefusesNamesMakeReadsAsSyntax) {
  const std::pair<std::string, std::string> cases[] = {
      {"snd/x!=touch${IFS}PWNED.tfi", "'='"},
      {"snd/a;b.qsm", "';'"},
      {"snd/a:b.qsm", "':'"},
      {"snd/C:/a.qsm", "':'"},
      {"snd/100%.qsm", "'%'"},
      {"snd/a*.qsm", "'*'"},
      {"snd/a?.qsm", "'?'"},
      {"snd/a|b.qsm", "'|'"},
      {"tab\there", "control byte"},
      {"~snd/a.qsm", "'~'"},
      {"snd/a&b.qsm", "Ninja ends a name at '&'"},
      {"snd/don't.wav", "Ninja ends a name at an apostrophe"},
      {"snd/lib(member)", "archive"},
  };
  for (const auto& [name, meaning] : cases) {
    std::string escaped, why;
    EXPECT_FALSE(EscapeName(name, &escaped, &why)) << name;
    EXPECT_NE(why.find(meaning), std::string::npos) << name << ": " << why;
    EXPECT_EQ(NameProblem(name), why);
  }
}

// CMake rewrites the file for Ninja with '$' and '#' unescaped: for it they
// are refused, in any name of the file; a space it carries.
TEST(DepfileTest, ForCMakeRefusesDollarAndHash) {
  const std::pair<std::string, std::string> cases[] = {
      {"snd/a$b.qsm", "'$'"},
      {"snd/take#2.qsm", "'#'"},
      {"snd/h$$ #i.qsm", "'$'"},
      {"snd/a b.qsm", ""},
      {"snd/g (1) [2].qsm", ""},
  };
  for (const auto& [name, refused] : cases) {
    EXPECT_EQ(NameProblem(name), "") << name;
    const std::string why = NameProblem(name, Reader::kCMake);
    if (refused.empty()) {
      EXPECT_EQ(why, "") << name;
    } else {
      EXPECT_NE(why.find(refused), std::string::npos) << name << ": " << why;
    }
  }
  // Whatever make or Ninja refuse is refused for CMake too.
  EXPECT_EQ(NameProblem("a;b", Reader::kCMake), NameProblem("a;b"));
  std::string text, why;
  EXPECT_TRUE(Format("out$/quavilist.68k", {"a"}, {}, &text, &why));
  EXPECT_FALSE(
      Format("out$/quavilist.68k", {"a"}, {}, &text, &why, Reader::kCMake));
  EXPECT_FALSE(Format("t", {"a"}, {"b#"}, &text, &why, Reader::kCMake));
  EXPECT_NE(why.find("b#: cannot be written"), std::string::npos) << why;
}

TEST(DepfileTest, TargetInputsAndAnEmptyRuleForEachInput) {
  std::string text, why;
  ASSERT_TRUE(Format("out/quavilist.68k", {"list.txt", "a b.wav", "tool/sox"}, {},
                     &text, &why));
  EXPECT_EQ(text,
            "out/quavilist.68k: \\\n list.txt \\\n a\\ b.wav \\\n tool/sox\n"
            "\nlist.txt:\n\na\\ b.wav:\n\ntool/sox:\n");
  ASSERT_TRUE(Format("t", {}, {}, &text, &why));
  EXPECT_EQ(text, "t:\n");
  EXPECT_FALSE(Format("t", {"ok", "bad\n"}, {}, &text, &why));
  EXPECT_EQ(why, "bad\n: cannot be written in a dependency file: it holds a line break");
  EXPECT_FALSE(Format("t", {"ok"}, {"made\\"}, &text, &why));
  EXPECT_EQ(why, "made\\: cannot be written in a dependency file: it ends in a backslash");
}

// The files the rule makes beside the target are its prerequisites in a
// second rule, so a deleted one makes the rule run again.
TEST(DepfileTest, MadeFilesInASecondRuleOfTheTarget) {
  std::string text, why;
  ASSERT_TRUE(Format("out/quavilist.68k", {"list.txt", "a b.wav"},
                     {"out/a b.qsm", "out/c.qfm"}, &text, &why));
  EXPECT_EQ(text,
            "out/quavilist.68k: \\\n list.txt \\\n a\\ b.wav\n"
            "\nout/quavilist.68k: \\\n out/a\\ b.qsm \\\n out/c.qfm\n"
            "\nlist.txt:\n\na\\ b.wav:\n\nout/a\\ b.qsm:\n\nout/c.qfm:\n");
}

}  // namespace
}  // namespace depfile
