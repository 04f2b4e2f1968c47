#include "instpreview_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace instpreview_options {
namespace {

CommandLine ReadArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "instpreview");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return Read(static_cast<int>(args.size()), argv.data());
}

// A wrong option or value is refused before any file is opened, with the
// option and what is wrong, which main prints as one line with status 2.
TEST(InstpreviewOptions, WrongValuesAreRefusedWithTheOption) {
  const std::string notes =
      "is no note the FM chip plays: give a name from C-1 to G#8 such as C4, "
      "F#3 or Bb5, or a MIDI number 0-116";
  const struct {
    std::vector<std::string> args;
    std::string option;
    std::string what;
  } cases[] = {
      {{"in.qfm", "out.wav", "--note"}, "--note", "needs a note after it"},
      {{"--help=x"}, "--help=x", "takes no value: write --help alone"},
      {{"in.qfm", "out.wav", "--note", "H2"}, "--note", "\"H2\" " + notes},
      // Above what the chip plays: refused as a wrong value, as the help
      // says, not as a failed run.
      {{"in.qfm", "out.wav", "--note", "A8"}, "--note", "\"A8\" " + notes},
      {{"in.qfm", "out.wav", "--note=117"}, "--note", "\"117\" " + notes},
      {{"--seconds=0", "in.qfm", "out.wav"}, "--seconds",
       "\"0\" is not a number of seconds from 0.01 to 60"},
      // Beyond what a double holds, either way.
      {{"in.qfm", "out.wav", "--seconds", std::string(400, '9')}, "--seconds",
       "\"" + std::string(400, '9') +
           "\" is not a number of seconds from 0.01 to 60"},
      {{"in.qfm", "out.wav", "--seconds", "0." + std::string(400, '0') + "1"},
       "--seconds",
       "\"0." + std::string(400, '0') +
           "1\" is not a number of seconds from 0.01 to 60"},
      {{"in.qfm", "out.wav", "--rate", "65536"}, "--rate",
       "\"65536\" is not a whole number from 1 to 65535"},
      {{"in.qfm", "out.wav", "--lfo", "8"}, "--lfo",
       "\"8\" is no LFO rate: give 0-7 or off"},
      {{"in.qfm", "out.wav", "--lfo=OFF"}, "--lfo",
       "\"OFF\" is no LFO rate: give 0-7 or off"},
      {{"in.qfm", "out.wav", "--lfo", ""}, "--lfo",
       "\"\" is no LFO rate: give 0-7 or off"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ReadArgs(c.args);
    EXPECT_EQ(line.outcome, Outcome::kRefused) << c.what;
    EXPECT_EQ(line.refusal.file, c.option);
    EXPECT_EQ(common::ErrorText(line.refusal), c.option + ": " + c.what);
  }
}

TEST(InstpreviewOptions, ValuesReachThePreviewsOptions) {
  const CommandLine line =
      ReadArgs({"--note=G#8", "in.qfm", "--seconds", "2.5", "--lfo", "7",
                "out.wav", "--rate", "011025"});
  ASSERT_EQ(line.outcome, Outcome::kRun);
  EXPECT_EQ(line.input, "in.qfm");
  EXPECT_EQ(line.output, "out.wav");
  EXPECT_EQ(line.options.note, 116);
  EXPECT_EQ(line.options.holdSeconds, 2.5);
  EXPECT_EQ(line.options.lfo, 7);
  EXPECT_EQ(line.options.defaultRate, 11025);
  EXPECT_TRUE(line.rateGiven);

  const CommandLine plain = ReadArgs({"in.qsm", "-", "--lfo", "off"});
  ASSERT_EQ(plain.outcome, Outcome::kRun);
  EXPECT_EQ(plain.options.note, preview::kMiddleC);
  EXPECT_EQ(plain.options.lfo, preview::kLfoOff);
  EXPECT_EQ(plain.options.defaultRate, preview::kDefaultSampleRate);
  EXPECT_FALSE(plain.rateGiven);
  // No --lfo at all is not the same as --lfo off: the preview then notes an
  // instrument that uses the LFO.
  EXPECT_FALSE(ReadArgs({"in.qfm", "out.wav"}).options.lfo.has_value());
}

TEST(InstpreviewOptions, InfoAndUsage) {
  EXPECT_EQ(ReadArgs({"in.qfm", "--version", "x"}).outcome, Outcome::kInfo);
  EXPECT_EQ(ReadArgs({"in.qfm"}).outcome, Outcome::kUsage);
  EXPECT_EQ(ReadArgs({"a", "b", "c"}).outcome, Outcome::kUsage);
}

// The help states the range and the status that a refusal of --note has.
TEST(InstpreviewOptions, HelpSaysTheNoteRangeTheRefusalGives) {
  const std::string help = Help();
  EXPECT_NE(help.find("a name from C-1 to G#8\n"), std::string::npos) << help;
  EXPECT_NE(help.find("number 0-116; default C4"), std::string::npos) << help;
  EXPECT_NE(help.find("wrong option or value exits with status 2"),
            std::string::npos);
  EXPECT_EQ(help.rfind(std::string("usage: ") + kUsage + "\n", 0), 0u);
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace instpreview_options
