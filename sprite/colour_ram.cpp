/*
 * Packs 8-bit colours into colour RAM words and lays them out as the fixed-size block that
 * png2cells writes for --palette-out.
 */
#include "colour_ram.h"

namespace colour_ram {

// For red 0x80, green 0x40 and blue 0xC0 the nibbles are 8, 4 and 0xC, which gives 0x0C48.
std::uint16_t WordOf(const cell_image::Rgb& colour) {
  // The top 3 bits of a channel, at bits 1-3 of its nibble.
  const auto nibble = [](std::uint8_t channel) { return (channel >> 5) << 1; };
  return static_cast<std::uint16_t>(nibble(colour.blue) << 8 |
                                    nibble(colour.green) << 4 |
                                    nibble(colour.red));
}

std::string PaletteWords(const std::vector<cell_image::Rgb>& palette) {
  std::string words(kBytes, '\0');
  // Stops at the shorter of the two lengths; words not reached keep the zeros from above.
  for (std::size_t i = 0; i < kColours && i < palette.size(); ++i) {
    const std::uint16_t word = WordOf(palette[i]);
    words[2 * i] = static_cast<char>(word >> 8);
    words[2 * i + 1] = static_cast<char>(word & 0xFF);
  }
  return words;
}

}  // namespace colour_ram
