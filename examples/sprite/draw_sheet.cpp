// draw_sprite_sheet OUT.png: draws the example sprite sheet (sheet.png
// beside this file): two 32 x 32 sprites in 16 colours, an arrow pointing
// right and a letter F, shapes whose orientation shows at a glance, so a
// sprite put together from its cells in a wrong order looks wrong.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cell_image.h"
#include "messages.h"
#include "png_file.h"

namespace {

constexpr int kSide = 32;

enum Colour : std::uint8_t {
  kBackground, kOutline, kHighlight,
  kRedDark, kRed, kRedLight, kOrange, kYellow,   // the arrow, left to right
  kBlueDark, kBlue, kBlueLight, kSky,            // the letter, bottom to top
  kShadow, kShadowFar, kGreen, kGreenLight};

const std::vector<cell_image::Rgb> kPalette = {
    {16, 20, 40},   {8, 8, 12},     {255, 255, 255}, {90, 16, 24},
    {170, 30, 40},  {230, 70, 50},  {255, 140, 60},  {255, 210, 90},
    {20, 50, 100},  {30, 90, 170},  {60, 140, 220},  {130, 200, 250},
    {60, 60, 72},   {120, 120, 136}, {40, 130, 60},  {120, 210, 100}};

using Shape = std::function<bool(int x, int y)>;
using Fill = std::function<std::uint8_t(int x, int y)>;

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide; }

bool Arrow(int x, int y) {
  const bool shaft = x >= 3 && x <= 17 && y >= 12 && y <= 19;
  // The head narrows from rows 3-28 at x 16 to its tip at x 29.
  const int half = (29 - x) * 25 / 13;
  const bool head = x >= 16 && x <= 29 && 2 * y >= 31 - half && 2 * y <= 31 + half;
  return shaft || head;
}

bool LetterF(int x, int y) {
  const bool stem = x >= 5 && x <= 11 && y >= 3 && y <= 28;
  const bool top = x >= 5 && x <= 26 && y >= 3 && y <= 8;
  const bool middle = x >= 5 && x <= 21 && y >= 13 && y <= 18;
  return stem || top || middle;
}

bool Gem(int x, int y) { return std::abs(x - 23) + std::abs(y - 24) <= 3; }

// Draws `shape` into the 32 x 32 sprite at `left` of `sheet`: filled by
// `fill`, light along its top edges, outlined, with a drop shadow.
void Draw(png_file::IndexedPng* sheet, int left, const Shape& shape,
          const Fill& fill) {
  const auto solid = [&](int x, int y) { return Inside(x, y) && shape(x, y); };
  const auto outlined = [&](int x, int y) {
    return solid(x, y) || solid(x - 1, y) || solid(x + 1, y) ||
           solid(x, y - 1) || solid(x, y + 1);
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t colour = kBackground;
      if (solid(x, y)) {
        colour = solid(x, y - 1) ? fill(x, y) : std::uint8_t{kHighlight};
      } else if (outlined(x, y)) {
        colour = kOutline;
      } else if (outlined(x - 1, y - 1)) {
        colour = kShadow;
      } else if (outlined(x - 2, y - 2)) {
        colour = kShadowFar;
      } else {
        continue;
      }
      sheet->image.pixels[y * sheet->image.width + left + x] = colour;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    common::ReportUsage("draw_sprite_sheet OUT.png");
    return 2;
  }
  png_file::IndexedPng sheet;
  sheet.image.width = 2 * kSide;
  sheet.image.height = kSide;
  sheet.image.pixels.assign(sheet.image.width * sheet.image.height, kBackground);
  sheet.palette = kPalette;

  Draw(&sheet, 0, Arrow, [](int x, int) {
    return static_cast<std::uint8_t>(kRedDark + std::min(x * 5 / 30, 4));
  });
  Draw(&sheet, kSide, LetterF, [](int, int y) {
    return static_cast<std::uint8_t>(kSky - std::min((y - 3) * 4 / 26, 3));
  });
  Draw(&sheet, kSide, Gem, [](int x, int y) {
    return static_cast<std::uint8_t>(x + y < 47 ? kGreenLight : kGreen);
  });

  common::Error error;
  if (!png_file::WritePngFile(argv[1], sheet, &error)) {
    return common::ReportFailure("draw_sprite_sheet", error);
  }
  return 0;
}
