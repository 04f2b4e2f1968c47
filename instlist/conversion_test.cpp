#include "conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace conversion {
namespace {

TEST(ConversionTest, CommandLinesOfTheWorkedExample) {
  EXPECT_EQ(FmCommandLine("tool\\vgi2qfm", "D:\\snd\\Piano.vgi",
                          "D:\\snd\\out\\Piano.qfm"),
            "tool\\vgi2qfm \"D:\\snd\\Piano.vgi\" \"D:\\snd\\out\\Piano.qfm\"");
  EXPECT_EQ(SoxCommandLine("tool\\sox", "D:\\snd\\Kick.wav", "8000"),
            "tool\\sox \"D:\\snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
            "channels 1 rate -v 8000");
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "D:\\snd\\out\\Kick.qsm", "8000", "v1"),
            "tool\\pcm2qsm tmp.raw \"D:\\snd\\out\\Kick.qsm\"");
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "\"D:\\snd\\Hat.pcm\"", "D:\\snd\\out\\Hat.qsm",
                           "8000", ""),
            "tool\\pcm2qsm \"D:\\snd\\Hat.pcm\" \"D:\\snd\\out\\Hat.qsm\" 8000");
}

TEST(ConversionTest, RateTailOnlyLeftOutForAnExactV1) {
  const std::pair<std::string, std::string> cases[] = {
      {"v1", ""}, {"V1", " 8000"}, {"", " 8000"}, {"v2", " 8000"}, {"v1 ", " 8000"}};
  for (const auto& [variant, tail] : cases) {
    EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "o.qsm", "8000", variant),
              "tool\\pcm2qsm tmp.raw \"o.qsm\"" + tail);
  }
  // No rate at all: the sox line ends in one space, the tail is one space.
  EXPECT_EQ(SoxCommandLine("tool\\sox", "a.wav", ""),
            "tool\\sox \"a.wav\" -G -e unsigned -b 8 tmp.raw channels 1 rate -v ");
  EXPECT_EQ(PcmCommandLine("tool\\pcm2qsm", "tmp.raw", "o.qsm", "", ""),
            "tool\\pcm2qsm tmp.raw \"o.qsm\" ");
}

TEST(ConversionTest, TwoByteNamesAndRatesStayOneArgumentEach) {
  // A code page in which 0x83 begins a two-byte character; "\x83\x5C" ends
  // in the byte of a backslash.
  command_line::LeadBytes leadBytes;
  leadBytes.isLead[0x83] = true;
  const std::string so = "\x83\x5C";
  const std::string source = "D:\\snd\\x" + so;
  const std::string output = "D:\\snd\\out\\x" + so;
  const std::string rate = "8000" + so;
  using Args = std::vector<std::string>;
  auto split = [&](const std::string& line) {
    return command_line::Split(line, leadBytes);
  };
  EXPECT_EQ(split(FmCommandLine("tool\\vgi2qfm", source, output, leadBytes)),
            (Args{"tool\\vgi2qfm", source, output}));
  const Args sox = split(SoxCommandLine("tool\\sox", source, rate, leadBytes));
  ASSERT_EQ(sox.size(), 13u);
  EXPECT_EQ(sox[1], source);
  EXPECT_EQ(sox[12], rate);
  EXPECT_EQ(split(PcmCommandLine("tool\\pcm2qsm", command_line::Quoted(source, leadBytes), output,
                                 rate, "", leadBytes)),
            (Args{"tool\\pcm2qsm", source, output, rate}));
}

}  // namespace
}  // namespace conversion
