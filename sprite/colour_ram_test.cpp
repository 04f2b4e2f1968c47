/*
 * Checks colour words against values worked out by hand, then the byte order and fixed length of a
 * whole palette block.
 */
#include "colour_ram.h"

#include <gtest/gtest.h>

namespace colour_ram {
namespace {

TEST(ColourRam, TopThreeBitsOfEachChannelInPlace) {
  // 31 and 32 sit on either side of a step: 31 >> 5 is 0, while 32 and 63 both give 1, stored as
  // 2.
  const struct {
    cell_image::Rgb colour;
    std::uint16_t word;
  } cases[] = {
      {{0, 0, 0}, 0x0000},       {{255, 255, 255}, 0x0EEE},
      {{255, 0, 0}, 0x000E},     {{0, 255, 0}, 0x00E0},
      {{0, 0, 255}, 0x0E00},     {{31, 32, 63}, 0x0220},  // 3-bit steps of 32
      {{0x80, 0x40, 0xC0}, 0x0C48},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WordOf(c.colour), c.word) << int{c.colour.red} << " " << int{c.colour.green};
  }
}

TEST(ColourRam, SixteenBigEndianWordsPaddedWithZero) {
  const std::string words = PaletteWords({{255, 0, 0}, {0, 0, 255}});
  std::string expected(32, '\0');
  // Red is 0x000E, so its low byte comes second; blue is 0x0E00, so its high byte comes first.
  expected[1] = '\x0E';
  expected[2] = '\x0E';
  EXPECT_EQ(words, expected);
  // Entries past the 16th are left out.
  EXPECT_EQ(PaletteWords(std::vector<cell_image::Rgb>(40, {255, 255, 255})),
            [] { std::string s; for (int i = 0; i < 16; ++i) s += "\x0E\xEE"; return s; }());
}

}  // namespace
}  // namespace colour_ram
