/*
 * Builds small WAV files in memory and checks the shape read from them, the sample counts derived
 * from it and the allowed shortfall. Le writes numbers, Chunk wraps a body with its id and length,
 * Fmt makes the format chunk and Riff puts the outer header round the chunks, so each case differs
 * only in the part it is about.
 */
#include "wav_length.h"

#include <gtest/gtest.h>

#include <string>

namespace wav_length {
namespace {

std::string Le(std::uint32_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  return bytes;
}

// The length field leaves out the pad byte: "abc" is stored with length 3 but takes 4 bytes, which
// makes the LIST case test the step over odd chunks.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string chunk = id + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2 != 0) chunk.push_back('\0');
  return chunk;
}

std::string Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                std::uint16_t bits) {
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) +
                           Le(rate * align, 4) + Le(align, 2) + Le(bits, 2));
}

std::string Riff(const std::string& chunks) {
  return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

TEST(WavLengthTest, FramesRateAndChannelsFromTheHeader) {
  const std::string stereo16 = Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(4000, 'x')));
  const std::string listFirst =
      Riff(Chunk("LIST", "abc") + Fmt(3, 1, 8000, 32) + Chunk("data", std::string(400, 'x')));
  // The data header is added by hand since Chunk would write the true length; ShapeOf must fall
  // back on the 500 bytes that follow.
  std::string streamed = Riff(Fmt(1, 1, 8000, 8)) + "data" + Le(0xFFFFFFFF, 4);
  streamed += std::string(500, 'x');
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t frames;
    std::uint32_t rate;
  } cases[] = {
      {"16-bit stereo", stereo16, 1000, 44100},
      {"a chunk before fmt, float samples", listFirst, 100, 8000},
      {"a data length past the file's end", streamed, 500, 8000},
      {"a file cut inside its data", stereo16.substr(0, stereo16.size() - 6), 998, 44100},
  };
  // 16-bit stereo has 4 bytes to a frame, so 4000 bytes are 1000 frames; with 6 bytes cut off,
  // 3994 / 4 leaves 998 whole ones.
  for (const auto& c : cases) {
    const auto shape = ShapeOf(c.bytes.substr(0, kHeadBytes), c.bytes.size());
    ASSERT_TRUE(shape.has_value()) << c.what;
    EXPECT_EQ(shape->frames, c.frames) << c.what;
    EXPECT_EQ(shape->rate, c.rate) << c.what;
  }
  // Not a plain RIFF/WAVE file of PCM or float samples: no shape, and the
  // run keeps the check that sox left any samples.
  for (const std::string& other :
       {std::string("RIFF\0\0\0\0AVI ", 12), Riff(Fmt(2, 1, 8000, 4) + Chunk("data", "xx")),
        Riff(Chunk("data", "xx") + Fmt(1, 1, 8000, 8)), Riff(Fmt(1, 1, 8000, 8)),
        std::string("OggS")}) {
    // In order, these fail on the form type, the format code, data ahead of fmt, a missing data
    // chunk and a head under 12 bytes.
    EXPECT_FALSE(ShapeOf(other, other.size()).has_value());
  }
}

TEST(WavLengthTest, SamplesAtTheLinesRateAndTheRoundingAllowed) {
  const WavShape shape{44100, 44100, 2};
  EXPECT_EQ(SamplesAt(shape, "8000"), 8000u);
  EXPECT_EQ(SamplesAt(shape, ""), 44100u);
  EXPECT_EQ(SamplesAt({3, 44100, 1}, "8000"), 1u);  // 0.54 rounds up
  for (const char* rate : {"0", "8k", "-8000", "8000 ", "99999999999"}) {
    EXPECT_FALSE(SamplesAt(shape, rate).has_value()) << rate;
  }
  // For 8000 samples the slack is 2 + 8 = 10, so 7990 just passes and 7989 fails.
  EXPECT_FALSE(FallsShort(8000, 8000));
  EXPECT_FALSE(FallsShort(7990, 8000));  // within 2 + 0.1 %
  EXPECT_TRUE(FallsShort(7989, 8000));
  EXPECT_TRUE(FallsShort(16390, 40000));
  EXPECT_FALSE(FallsShort(0, 2));
}

}  // namespace
}  // namespace wav_length
