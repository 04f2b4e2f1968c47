#include "conversion.h"

#include <gtest/gtest.h>

namespace conversion {
namespace {

TEST(ConversionTest, CommandLinesOfTheWorkedExample) {
  EXPECT_EQ(FmCommandLine("tool\\vgi2qfm", "D:\\snd\\Piano.vgi",
                          "D:\\snd\\out\\Piano.qfm"),
            "tool\\vgi2qfm \"D:\\snd\\Piano.vgi\" \"D:\\snd\\out\\Piano.qfm\"");
  EXPECT_EQ(SoxCommandLine("D:\\snd\\Kick.wav", "8000"),
            "tool\\sox \"D:\\snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
            "channels 1 rate -v 8000");
  EXPECT_EQ(PcmCommandLine("tmp.raw", "D:\\snd\\out\\Kick.qsm", "8000", "v1"),
            "tool\\pcm2qsm tmp.raw \"D:\\snd\\out\\Kick.qsm\"");
  EXPECT_EQ(PcmCommandLine("\"D:\\snd\\Hat.pcm\"", "D:\\snd\\out\\Hat.qsm",
                           "8000", ""),
            "tool\\pcm2qsm \"D:\\snd\\Hat.pcm\" \"D:\\snd\\out\\Hat.qsm\" 8000");
}

TEST(ConversionTest, RateTailOnlyLeftOutForAnExactV1) {
  const std::pair<std::string, std::string> cases[] = {
      {"v1", ""}, {"V1", " 8000"}, {"", " 8000"}, {"v2", " 8000"}, {"v1 ", " 8000"}};
  for (const auto& [variant, tail] : cases) {
    EXPECT_EQ(PcmCommandLine("tmp.raw", "o.qsm", "8000", variant),
              "tool\\pcm2qsm tmp.raw \"o.qsm\"" + tail);
  }
  // No rate at all: the sox line ends in one space, the tail is one space.
  EXPECT_EQ(SoxCommandLine("a.wav", ""),
            "tool\\sox \"a.wav\" -G -e unsigned -b 8 tmp.raw channels 1 rate -v ");
  EXPECT_EQ(PcmCommandLine("tmp.raw", "o.qsm", "", ""),
            "tool\\pcm2qsm tmp.raw \"o.qsm\" ");
}

}  // namespace
}  // namespace conversion
