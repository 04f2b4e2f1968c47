// Cells as pictures. A cell is an 8 x 8 tile of 4-bit palette indices stored
// in 32 bytes: 8 rows of 4 bytes, two pixels a byte, the left pixel in the
// high nibble. Consecutive cells of a file are placed in an image either one
// by one in reading order, or in sprites of 4 x 4 cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cell_geometry.h"

namespace cell_image {

using cell_geometry::kCellBytes;
using cell_geometry::kCellSide;
// A sprite is one group of the cell layout: 4 x 4 cells.
constexpr std::size_t kSpriteSide = cell_geometry::kCellsPerRow;
static_assert(cell_geometry::kRowsPerGroup == kSpriteSide);
constexpr std::size_t kSpriteCells = kSpriteSide * kSpriteSide;
constexpr std::size_t kCellColours = 16;  // indices 0-15
// The index of the grid lines in a drawn picture, past the cell colours.
constexpr std::uint8_t kGridIndex = 16;

// An image of palette indices, one byte a pixel, row after row from the top.
struct IndexImage {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> pixels;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Where consecutive cells go: in units of `unitSide` x `unitSide` cells (1
// for single cells, 4 for sprites), `unitsPerRow` units to a row of units,
// and within a unit either across each row first or down each column first.
struct Arrangement {
  std::size_t unitSide = 1;
  std::size_t unitsPerRow = 1;
  bool downColumns = false;
};

// The column and row, counted in cells, of cell `index`.
struct CellPlace {
  std::size_t column = 0;
  std::size_t row = 0;
};
CellPlace PlaceOf(std::size_t index, const Arrangement& arrangement);

// "" when a `width` x `height` image can be cut into cells (or, with
// `sprites`, into 32 x 32 sprites), else what is wrong with its size and
// the size to enlarge it to.
std::string CellSizeProblem(std::size_t width, std::size_t height, bool sprites);

// Cuts `image` into cells: in reading order over the whole image, or with
// `sprites` into 32 x 32 sprites in reading order, each sprite's 16 cells in
// reading order. False with what is wrong with the image in `why`: a size
// that does not fit, or the first pixel past index 15 and how many indices
// the image uses.
bool CutIntoCells(const IndexImage& image, bool sprites, std::string* cells,
                  std::string* why);

struct DrawOptions {
  bool sprites = false;     // 16 cells a sprite, down each column first
  std::size_t perRow = 16;  // cells (or sprites) to a row of the picture
  bool grid = false;        // a line of kGridIndex between cells
  std::size_t scale = 1;    // every pixel drawn as scale x scale pixels
};

struct PictureSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The size of the picture DrawCells makes of `cellBytes` bytes of cells
// (at least 1), worked out before anything is drawn.
PictureSize SizeOfPicture(std::uint64_t cellBytes, const DrawOptions& options);

// Draws the cells held in `cells` (a last incomplete cell or sprite padded
// with index 0) as a picture as wide as its widest row, enlarged `scale`
// times (nearest neighbour: grid lines too). `cells` holds at least one
// byte and `perRow` and `scale` are at least 1.
IndexImage DrawCells(const std::string& cells, const DrawOptions& options);

// A palette that tells the 16 indices apart clearly.
const std::vector<Rgb>& BuiltInPalette();

// The colours of the 16 cell indices of a drawn picture: the first 16
// entries of `given`, the built-in colours for the indices it has no entry
// for.
std::vector<Rgb> CellColours(const std::vector<Rgb>& given);

// A colour for the grid lines that none of `colours` is: the first of
// magenta, green, cyan, yellow, ... that is free.
Rgb FreeGridColour(const std::vector<Rgb>& colours);

}  // namespace cell_image
