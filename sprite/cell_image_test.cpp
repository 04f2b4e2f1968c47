/*
 * Pins down how palette-index images become packed 4-bit cells and how cells become pictures
 * again. Small images with computed pixels go through CutIntoCells and DrawCells, and the results
 * are read back as bytes or through At. Round trips compare whole images, while fixed expected
 * bytes and positions catch a layout mistake that cutting and drawing would share. In sprite order
 * a round trip also needs TransposeGroups between the two calls. The remaining tests hold picture
 * sizes, scaling, and the choice of cell and grid colours.
 */
#include "cell_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "cell_transpose.h"

namespace cell_image {
namespace {

// An image whose pixel (x, y) is pixel(x, y).
template <typename Pixel>
IndexImage MakeImage(std::size_t width, std::size_t height, Pixel pixel) {
  // The pixel list starts empty and grows row by row, so pixel (x, y) ends up at y * width + x,
  // where At looks for it.
  IndexImage image{width, height, {}};
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(pixel(x, y)));
    }
  }
  return image;
}

// Varied indices 0-15 with no pattern that lines up with cells.
IndexImage Scrambled(std::size_t width, std::size_t height) {
  // Along row y the value steps by 7 + y modulo 16, so rows differ from one another: (1, 0) is 7,
  // (0, 1) is 13 and (1, 1) is 21 % 16 = 5. Swapped axes or cells therefore show up in a
  // comparison.
  return MakeImage(width, height,
                   [](std::size_t x, std::size_t y) { return (x * 7 + y * 13 + x * y) % 16; });
}

std::uint8_t At(const IndexImage& image, std::size_t x, std::size_t y) {
  // Only y * width + x is computed, with no range check: an x past the width would read from the
  // next row, so callers must stay inside the picture.
  return image.pixels[y * image.width + x];
}

TEST(CellImage, PlaceOfEachArrangement) {
  // Units of one cell, three to a row; the two below have units of 4 x 4 cells, two to a row,
  // filled across or down. In `columns`, index 35 is cell 3 of unit 2: that unit starts the second
  // row of units, at cell row 4, and cell 3 is the lowest of its first column, giving column 0,
  // row 7.
  const Arrangement cells{1, 3, false};
  const Arrangement sprites{4, 2, false};
  const Arrangement columns{4, 2, true};
  const struct {
    Arrangement arrangement;
    std::size_t index;
    std::size_t column, row;
  } cases[] = {
      {cells, 0, 0, 0},    {cells, 2, 2, 0},     {cells, 3, 0, 1},
      {cells, 7, 1, 2},    {sprites, 1, 1, 0},   {sprites, 4, 0, 1},
      {sprites, 15, 3, 3}, {sprites, 16, 4, 0},  {sprites, 33, 1, 4},
      {columns, 1, 0, 1},  {columns, 4, 1, 0},   {columns, 14, 3, 2},
      {columns, 17, 4, 1}, {columns, 35, 0, 7},
  };
  for (const auto& c : cases) {
    const CellPlace place = PlaceOf(c.index, c.arrangement);
    EXPECT_EQ(std::tie(place.column, place.row), std::tie(c.column, c.row))
        << "index " << c.index << " unit side " << c.arrangement.unitSide
        << (c.arrangement.downColumns ? " down columns" : "");
  }
}

TEST(CellImage, CellBytesHoldTwoPixelsLeftInTheHighNibble) {
  // The left cell holds rising diagonals and the right one a single value per row, so nibble
  // order, row order and cell order each have bytes of their own to fail on.
  const IndexImage image = MakeImage(16, 8, [](std::size_t x, std::size_t y) {
    return x < 8 ? (x + y) % 16 : 15 - y;
  });
  std::string cells;
  std::string why;
  ASSERT_TRUE(CutIntoCells(image, false, &cells, &why)) << why;
  // Two cells of 32 bytes. This has to be an ASSERT because substr throws when its start lies past
  // the end.
  ASSERT_EQ(cells.size(), 64u);
  EXPECT_EQ(cells.substr(0, 8), "\x01\x23\x45\x67\x12\x34\x56\x78");
  // Offset 28 is the last row of the first cell: y = 7 gives the pixels 7 to 14.
  EXPECT_EQ(cells.substr(28, 4), "\x78\x9A\xBC\xDE");
  EXPECT_EQ(cells.substr(32, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(cells.substr(60, 4), "\x88\x88\x88\x88");
}

// Every pixel of a cell tells where the cell stands in the sheet, so the
// order of the cut cells shows directly.
TEST(CellImage, CellsComeInReadingOrderOrSpriteBySprite) {
  // Four bits tell only 16 cells apart, so the numbers repeat after two rows of cells: the third
  // row reads 0-7 again.
  const IndexImage sheet = MakeImage(64, 32, [](std::size_t x, std::size_t y) {
    return x / 8 + 8 * (y / 8 % 2);
  });
  const auto order = [](const std::string& cells) {
    std::vector<int> firsts;
    for (std::size_t i = 0; i < cells.size(); i += kCellBytes) {
      // The whole cell has one value, so its first pixel, the high nibble of its first byte, is
      // enough. The cast keeps bytes from 0x80 up from turning negative before the shift.
      firsts.push_back(static_cast<unsigned char>(cells[i]) >> 4);
    }
    return firsts;
  };
  std::string cells;
  std::string why;
  ASSERT_TRUE(CutIntoCells(sheet, false, &cells, &why)) << why;
  EXPECT_EQ(order(cells), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7,
                                            8, 9, 10, 11, 12, 13, 14, 15,
                                            0, 1, 2, 3, 4, 5, 6, 7,
                                            8, 9, 10, 11, 12, 13, 14, 15}));
  // The same string is passed again, so this also demands that the cut replaces old contents:
  // appending would give 64 entries instead of 32. The left 32 x 32 sprite must come out
  // completely before the right one starts.
  ASSERT_TRUE(CutIntoCells(sheet, true, &cells, &why)) << why;
  EXPECT_EQ(order(cells), (std::vector<int>{0, 1, 2, 3, 8, 9, 10, 11,
                                            0, 1, 2, 3, 8, 9, 10, 11,
                                            4, 5, 6, 7, 12, 13, 14, 15,
                                            4, 5, 6, 7, 12, 13, 14, 15}));
}

TEST(CellImage, ImagesThatDoNotCutIntoCells) {
  IndexImage badIndex = Scrambled(16, 8);
  // Row 0 alone already uses all of 0-15, since 7 * x takes 16 different values modulo 16, so
  // these two pixels bring the count to 18. The message must name the first bad pixel in reading
  // order, (3, 5), although (0, 6) lies further left.
  badIndex.pixels[5 * 16 + 3] = 16;
  badIndex.pixels[6 * 16 + 0] = 255;
  IndexImage fewButHigh = Scrambled(8, 8);
  // Two colours would fit, but one has a high index, so the advice must be to reorder the palette,
  // not to reduce the colours.
  std::fill(fewButHigh.pixels.begin(), fewButHigh.pixels.end(), 1);
  fewButHigh.pixels[2] = 200;
  // The suggested canvas rounds each side up on its own to the next multiple, and a side that
  // already fits stays: 8 x 20 becomes 8 x 24, and 48 x 32 as sprites becomes 64 x 32.
  const struct {
    IndexImage image;
    bool sprites;
    std::string error;
  } cases[] = {
      {Scrambled(12, 8), false,
       "is 12x8 pixels, width and height must be multiples of 8: enlarge the "
       "canvas to 16 x 8"},
      {Scrambled(8, 20), false,
       "is 8x20 pixels, width and height must be multiples of 8: enlarge the "
       "canvas to 8 x 24"},
      {Scrambled(17, 9), false,
       "is 17x9 pixels, width and height must be multiples of 8: enlarge the "
       "canvas to 24 x 16"},
      {Scrambled(48, 32), true,
       "is 48x32 pixels, width and height must be multiples of 32 for sprites: "
       "enlarge the canvas to 64 x 32"},
      {Scrambled(32, 40), true,
       "is 32x40 pixels, width and height must be multiples of 32 for sprites: "
       "enlarge the canvas to 32 x 64"},
      {Scrambled(1, 1), true,
       "is 1x1 pixels, width and height must be multiples of 32 for sprites: "
       "enlarge the canvas to 32 x 32"},
      {badIndex, false,
       "pixel (3, 5) is index 16, allowed 0-15: the image uses 18 colours; "
       "reduce it to at most 16 colours"},
      {fewButHigh, false,
       "pixel (2, 0) is index 200, allowed 0-15: the image uses 2 colours; "
       "put the colours it uses first in the palette (indices 0-15)"},
  };
  for (const auto& c : cases) {
    // A failed cut must leave the caller's string as it was, so it starts with contents that can
    // be recognised.
    std::string cells = "untouched";
    std::string why;
    EXPECT_FALSE(CutIntoCells(c.image, c.sprites, &cells, &why));
    EXPECT_EQ(why, c.error);
    EXPECT_EQ(cells, "untouched");
  }
}

TEST(CellImage, DrawingReadingOrderCellsGivesTheImageBack) {
  // 40 x 24 is 5 cells by 3, so mixing up width and height cannot go unnoticed.
  const IndexImage image = Scrambled(40, 24);
  std::string cells;
  std::string why;
  ASSERT_TRUE(CutIntoCells(image, false, &cells, &why)) << why;
  // Cell bytes carry no image width; 5 to a row is 40 / 8, and another number would lay the same
  // cells out differently.
  const IndexImage drawn = DrawCells(cells, {false, 5, false});
  EXPECT_EQ(drawn.width, 40u);
  EXPECT_EQ(drawn.height, 24u);
  EXPECT_EQ(drawn.pixels, image.pixels);
}

// The sprite order of the cut and the sprite order of the drawing are two
// sides of the transposition: cut, transposed, drawn gives the sheet back.
TEST(CellImage, CutTransposedAndDrawnAsSpritesGivesTheSheetBack) {
  // 3 sprites by 2, so six groups of 16 cells.
  const IndexImage sheet = Scrambled(96, 64);
  std::string cells;
  std::string why;
  ASSERT_TRUE(CutIntoCells(sheet, true, &cells, &why)) << why;
  ASSERT_EQ(cells.size(), 6 * cell_geometry::kGroupBytes);
  // Works in place on the string's own bytes. Without it each sprite would be drawn with its rows
  // and columns of cells exchanged, because the cut stores them across and the drawing places them
  // down.
  cell_transpose::TransposeGroups(reinterpret_cast<unsigned char*>(cells.data()), 6);
  const IndexImage drawn = DrawCells(cells, {true, 3, false});
  EXPECT_EQ(drawn.width, 96u);
  EXPECT_EQ(drawn.height, 64u);
  EXPECT_EQ(drawn.pixels, sheet.pixels);
}

TEST(CellImage, PictureSizeAndPadding) {
  const std::string full(32, '\x11');
  // A picture is only as wide as its fullest row: 3 cells at 16 to a row give 24 pixels, while 17
  // cells at 4 to a row need 5 rows, so 32 x 40. Grid lines add one pixel between neighbours and
  // none around the edge: two cells give 8 + 1 + 8 = 17, and the four cells of a sprite's side
  // give 32 + 3 = 35.
  const struct {
    std::string cells;
    DrawOptions options;
    std::size_t width, height;
  } cases[] = {
      {full, {false, 16, false}, 8, 8},
      {full + "\x22", {false, 16, false}, 16, 8},      // a started cell counts
      {std::string(3 * 32, '\x11'), {false, 16, false}, 24, 8},
      {std::string(17 * 32, '\x11'), {false, 16, false}, 128, 16},
      {std::string(17 * 32, '\x11'), {false, 4, false}, 32, 40},
      {full, {true, 8, false}, 32, 32},                // one cell, a whole sprite
      {std::string(17 * 32, '\x11'), {true, 8, false}, 64, 32},
      {std::string(3 * 512, '\x11'), {true, 2, false}, 64, 64},
      {std::string(3 * 32, '\x11'), {false, 2, true}, 17, 17},
      {full, {true, 8, true}, 35, 35},
  };
  for (const auto& c : cases) {
    const IndexImage drawn = DrawCells(c.cells, c.options);
    EXPECT_EQ(drawn.width, c.width) << c.cells.size() << " bytes";
    EXPECT_EQ(drawn.height, c.height) << c.cells.size() << " bytes";
    EXPECT_EQ(drawn.pixels.size(), c.width * c.height);
  }

  // The bytes past the end of a started cell, and the cells of a started
  // sprite, are index 0.
  const IndexImage cell = DrawCells(full + "\x23\x45\x67\x89\xAB", {false, 16, false});
  // Of the five extra bytes, four fill the top row of the second cell, x = 8 to 15, and 0xAB
  // begins its next row.
  EXPECT_EQ(At(cell, 8, 0), 2);
  EXPECT_EQ(At(cell, 15, 0), 9);
  EXPECT_EQ(At(cell, 8, 1), 0xA);
  EXPECT_EQ(At(cell, 9, 1), 0xB);
  EXPECT_EQ(At(cell, 10, 1), 0);
  EXPECT_EQ(At(cell, 15, 7), 0);
  const IndexImage sprite = DrawCells(full + full, {true, 8, false});
  EXPECT_EQ(At(sprite, 7, 15), 1) << "the second cell is below the first";
  // x = 8 belongs to the sprite's second column, which starts with its fifth cell; only two were
  // given.
  EXPECT_EQ(At(sprite, 8, 0), 0);
  EXPECT_EQ(At(sprite, 31, 31), 0);
}

TEST(CellImage, GridLinesRunBetweenCells) {
  const IndexImage drawn =
      DrawCells(std::string(3 * 32, '\x55'), {false, 2, true});
  // All 17 positions are checked, so the lines must also run on beside the empty fourth place.
  for (std::size_t i = 0; i < 17; ++i) {
    EXPECT_EQ(At(drawn, 8, i), kGridIndex) << i;
    EXPECT_EQ(At(drawn, i, 8), kGridIndex) << i;
  }
  EXPECT_EQ(At(drawn, 7, 7), 5);
  // The second cell starts at x = 9, not 8, because the line takes up one pixel.
  EXPECT_EQ(At(drawn, 9, 0), 5);
  EXPECT_EQ(At(drawn, 0, 9), 5);
  EXPECT_EQ(At(drawn, 16, 16), 0) << "no third cell in the second row";
}

TEST(CellImage, ScaledPicturesAndTheirSizeBeforehand) {
  std::string cells;
  // The first 16 bytes are 0x00, 0x11 up to 0xFF; after the wrap come 0x10, 0x21 and so on, whose
  // nibbles differ, so swapped pixels would show.
  for (int i = 0; i < 32; ++i) cells += static_cast<char>(i * 0x11 % 256);
  // The right side is built before anything is appended, so the result is 32 + 33 = 65 bytes,
  // counted as three cells.
  cells += cells + "\x12";  // a started third cell
  // Scaling comes after the grid, so lines grow too: 17 pixels at scale 4 make 68, and 35 at scale
  // 2 make 70.
  const struct {
    DrawOptions options;
    std::size_t width, height;
  } cases[] = {
      {{false, 16, false, 1}, 24, 8},
      {{false, 2, false, 3}, 48, 48},
      {{false, 2, true, 4}, 68, 68},
      {{true, 8, true, 2}, 70, 70},
  };
  for (const auto& c : cases) {
    const IndexImage drawn = DrawCells(cells, c.options);
    EXPECT_EQ(drawn.width, c.width);
    EXPECT_EQ(drawn.height, c.height);
    // cells2png checks its size limits with this figure before it draws, so it must agree with
    // what DrawCells really produces.
    const PictureSize size = SizeOfPicture(cells.size(), c.options);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  // Nearest neighbour: each pixel of the unscaled picture as a 3 x 3 block.
  const IndexImage small = DrawCells(cells, {false, 2, true, 1});
  const IndexImage large = DrawCells(cells, {false, 2, true, 3});
  for (std::size_t y = 0; y < large.height; ++y) {
    for (std::size_t x = 0; x < large.width; ++x) {
      ASSERT_EQ(At(large, x, y), At(small, x / 3, y / 3)) << x << ", " << y;
    }
  }
}

TEST(CellImage, PictureColours) {
  const std::vector<Rgb>& builtIn = BuiltInPalette();
  ASSERT_EQ(builtIn.size(), 16u);
  // Tuples bring the ordering that a set needs.
  std::set<std::tuple<int, int, int>> distinct;
  for (const Rgb& c : builtIn) distinct.insert({c.red, c.green, c.blue});
  EXPECT_EQ(distinct.size(), 16u);

  EXPECT_EQ(CellColours({}), builtIn);
  const std::vector<Rgb> few = {{1, 2, 3}, {4, 5, 6}};
  // A short palette replaces only the entries it has; the others keep their built-in colours. One
  // of 40 entries is cut to 16.
  std::vector<Rgb> expected = builtIn;
  expected[0] = few[0];
  expected[1] = few[1];
  EXPECT_EQ(CellColours(few), expected);
  EXPECT_EQ(CellColours(std::vector<Rgb>(40, Rgb{9, 9, 9})), std::vector<Rgb>(16, Rgb{9, 9, 9}));
}

TEST(CellImage, TheGridColourIsNoneOfTheCellColours) {
  const Rgb magenta{255, 0, 255};
  EXPECT_EQ(FreeGridColour(BuiltInPalette()), magenta);
  // A sprite palette with magenta for transparency, then one that takes
  // every colour tried first.
  std::vector<Rgb> colours = BuiltInPalette();
  colours[0] = magenta;
  EXPECT_EQ(FreeGridColour(colours), (Rgb{0, 255, 0}));
  colours = {magenta,     {0, 255, 0},   {0, 255, 255},   {255, 255, 0},
             {255, 0, 0}, {0, 0, 255},   {255, 128, 0},   {128, 0, 255},
             {0, 128, 255}, {255, 255, 255}, {0, 0, 0},   {128, 255, 128},
             {255, 128, 128}, {128, 128, 255}, {64, 64, 64}, {192, 192, 192}};
  const Rgb last = FreeGridColour(colours);
  // Which colour is found does not matter here, only that no cell uses it.
  EXPECT_EQ(std::count(colours.begin(), colours.end(), last), 0);
}

}  // namespace
}  // namespace cell_image
