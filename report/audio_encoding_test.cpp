/*
 * Checks the sample WAV, the resampling and the FM preview by reading the produced bytes and
 * values back. WavLittle picks little-endian numbers out of both kinds of file at fixed offsets.
 * The preview test suits either build: CompactFm() decides whether it expects the preview
 * library's WAV or looks into the Ogg pages.
 */
#include "audio_encoding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "preview.h"

namespace {

std::uint32_t WavLittle(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  // From the last byte down, so the first ends up lowest: 40 1F 00 00 gives 0x1F40, or 8000.
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

TEST(Audio, SampleWavIsTheSamplesBytesAtTheirRate) {
  // The length is given because the literal starts with a zero byte, where a C string would end.
  const audio_encoding::Encoded odd = audio_encoding::SampleWav(std::string("\x00\x80\xFF", 3), 8000);
  EXPECT_EQ(odd.mediaType, "audio/wav");
  EXPECT_DOUBLE_EQ(odd.seconds, 3.0 / 8000);
  ASSERT_EQ(odd.bytes.size(), 44u + 4);  // an odd chunk is padded
  EXPECT_EQ(odd.bytes.compare(0, 4, "RIFF"), 0);
  // 36 header bytes after this field, 3 samples and the pad byte.
  EXPECT_EQ(WavLittle(odd.bytes, 4, 4), 40u);
  EXPECT_EQ(WavLittle(odd.bytes, 22, 2), 1u);      // mono
  EXPECT_EQ(WavLittle(odd.bytes, 24, 4), 8000u);   // rate
  EXPECT_EQ(WavLittle(odd.bytes, 28, 4), 8000u);   // bytes a second
  EXPECT_EQ(WavLittle(odd.bytes, 34, 2), 8u);      // bits
  EXPECT_EQ(WavLittle(odd.bytes, 40, 4), 3u);      // data, without the pad
  EXPECT_EQ(odd.bytes.substr(44, 3), std::string("\x00\x80\xFF", 3));
  EXPECT_EQ(audio_encoding::SampleWav("ab", 22050).bytes.size(), 46u);
}

TEST(Audio, ResamplingKeepsTheLengthInTimeAndInterpolates) {
  const std::vector<std::int16_t> ramp = {0, 100, 200, 300};
  // The last output lies at input position 3.5, which has no right neighbour, so it repeats 300.
  EXPECT_EQ(audio_encoding::Resampled(ramp, 2, 4),
            (std::vector<std::int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));
  EXPECT_EQ(audio_encoding::Resampled(ramp, 4, 2), (std::vector<std::int16_t>{0, 200}));
  EXPECT_EQ(audio_encoding::Resampled(ramp, 3, 4).size(), 6u);  // ceil(16 / 3)
  EXPECT_TRUE(audio_encoding::Resampled({}, 44100, 48000).empty());
  EXPECT_EQ(audio_encoding::Resampled(std::vector<std::int16_t>(44100), 44100, 48000).size(),
            48000u);
}

// The Ogg Opus preview states the sound's length exactly: its header's
// pre-skip and the last page's position leave the resampled samples.
TEST(Audio, FmPreviewLastPositionIsPreSkipPlusTheSound) {
  std::vector<std::int16_t> tone(30000);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
  }
  audio_encoding::Encoded encoded;
  std::string why;
  ASSERT_TRUE(audio_encoding::FmPreview(tone, &encoded, &why)) << why;
  if (!audio_encoding::CompactFm()) {
    EXPECT_EQ(encoded.bytes, preview::WavFile(tone));
    return;
  }
  EXPECT_EQ(encoded.mediaType, "audio/ogg");
  const std::string& ogg = encoded.bytes;
  // The first page's header takes 27 bytes and one segment length, so its packet starts at 28.
  ASSERT_EQ(ogg.compare(28, 8, "OpusHead"), 0);
  const std::uint32_t preSkip = WavLittle(ogg, 28 + 10, 2);
  EXPECT_EQ(WavLittle(ogg, 28 + 12, 4), 44100u);
  const std::size_t last = ogg.rfind("OggS");
  // 0x04 in the flags byte marks the stream's last page.
  EXPECT_EQ(static_cast<std::uint8_t>(ogg[last + 5]), 0x04);
  const std::uint32_t sound = 32654;  // ceil(30000 * 48000 / 44100)
  // The low half of the page's 64-bit position is enough for so short a sound.
  EXPECT_EQ(WavLittle(ogg, last + 6, 4), preSkip + sound);
  EXPECT_DOUBLE_EQ(encoded.seconds, sound / 48000.0);
  // About the bit rate, not a WAV's size.
  EXPECT_LT(ogg.size(), 5000u);
}

}  // namespace
