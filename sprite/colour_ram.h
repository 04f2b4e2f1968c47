// A palette as the machine's colour RAM holds it: 16 big-endian words
// 0000 BBB0 GGG0 RRR0, each channel the top 3 bits of its 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cell_image.h"

namespace colour_ram {

constexpr std::size_t kColours = 16;
constexpr std::size_t kBytes = kColours * 2;

// The word of one colour.
std::uint16_t WordOf(const cell_image::Rgb& colour);

// The 32 bytes of the first 16 entries of `palette`; entries it lacks are
// 0x0000 (black), so the file is always 16 words.
std::string PaletteWords(const std::vector<cell_image::Rgb>& palette);

}  // namespace colour_ram
