/*
 * Converts between images of palette indices and packed 4-bit cells, and picks the colours for
 * drawn pictures. CutIntoCells checks the size and the indices before it packs pixels; DrawCells
 * does the reverse, adding grid lines and enlarging at the end. Both get the position of a cell
 * from PlaceOf, so the layout rule is in one place. SizeOfPicture and DrawCells share GridOf,
 * which keeps the size worked out beforehand equal to the size drawn.
 */
#include "cell_image.h"

#include <algorithm>
#include <set>

namespace cell_image {

namespace {

// Two pixels share a byte, so a row of 8 pixels takes 4 bytes.
constexpr std::size_t kRowBytes = kCellSide / 2;

// Clearly different colours, index 0 black as the usual background.
const std::vector<Rgb> kBuiltInPalette = {
    {0, 0, 0},       {255, 255, 255}, {230, 30, 40},   {50, 120, 220},
    {60, 180, 60},   {255, 220, 0},   {150, 70, 170},  {255, 130, 0},
    {0, 210, 210},   {250, 150, 200}, {150, 90, 40},   {128, 128, 128},
    {0, 0, 130},     {130, 0, 0},     {0, 100, 0},     {200, 200, 255}};
// Grid colours in the order they are tried: magenta first, the usual
// transparency colour of sprite palettes being the only reason to skip it.
const std::vector<Rgb> kGridCandidates = {
    {255, 0, 255}, {0, 255, 0},     {0, 255, 255}, {255, 255, 0},
    {255, 0, 0},   {0, 0, 255},     {255, 128, 0}, {128, 0, 255},
    {0, 128, 255}, {255, 255, 255}, {0, 0, 0},     {128, 255, 128},
    {255, 128, 128}, {128, 128, 255}, {64, 64, 64}, {192, 192, 192},
    {32, 200, 120}};

// The pixel at (x, y) of cell `cell` of `cells`; 0 past the end.
std::uint8_t CellPixel(const std::string& cells, std::size_t cell,
                       std::size_t x, std::size_t y) {
  // Cell 2, x 5, y 3 is at byte 2 * 32 + 3 * 4 + 5 / 2 = 78; x is odd, so the pixel is the low
  // nibble.
  const std::size_t offset = cell * kCellBytes + y * kRowBytes + x / 2;
  if (offset >= cells.size()) return 0;
  const auto byte = static_cast<std::uint8_t>(cells[offset]);
  return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace

// Splits the index into a unit and a place inside it. With side 4 and 2 units to a row, index 22
// is unit 1, place 6: across rows that is column 4 + 2 = 6, row 1; down columns it is column 4 + 1
// = 5, row 2. `unitSide` and `unitsPerRow` must not be 0, as both divide.
CellPlace PlaceOf(std::size_t index, const Arrangement& arrangement) {
  const std::size_t side = arrangement.unitSide;
  const std::size_t unit = index / (side * side);
  const std::size_t inUnit = index % (side * side);
  const std::size_t across = arrangement.downColumns ? inUnit / side : inUnit % side;
  const std::size_t down = arrangement.downColumns ? inUnit % side : inUnit / side;
  return {unit % arrangement.unitsPerRow * side + across,
          unit / arrangement.unitsPerRow * side + down};
}

std::string CellSizeProblem(std::size_t width, std::size_t height, bool sprites) {
  const std::size_t multiple = kCellSide * (sprites ? kSpriteSide : 1);
  // A side of 0 passes, being a multiple of anything.
  if (width % multiple == 0 && height % multiple == 0) return "";
  const auto up = [multiple](std::size_t side) {
    // Rounds up to the next multiple: for sprites, 40 becomes (40 + 31) / 32 * 32 = 64, while 64
    // stays 64.
    return std::to_string((side + multiple - 1) / multiple * multiple);
  };
  return "is " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels, width and height must be multiples of " +
         std::to_string(multiple) + (sprites ? " for sprites" : "") +
         ": enlarge the canvas to " + up(width) + " x " + up(height);
}

bool CutIntoCells(const IndexImage& image, bool sprites, std::string* cells,
                  std::string* why) {
  *why = CellSizeProblem(image.width, image.height, sprites);
  if (!why->empty()) return false;
  // Has to come before the packing: an index of 16 or more does not fit in a nibble and would
  // spill into its neighbour's bits.
  const auto past = std::find_if(image.pixels.begin(), image.pixels.end(),
                                 [](std::uint8_t i) { return i >= kCellColours; });
  if (past != image.pixels.end()) {
    const std::size_t i = static_cast<std::size_t>(past - image.pixels.begin());
    // Counts the different indices in use, not the largest one. An image with only indices 0 and
    // 200 uses 2 colours, so the advice is to reorder the palette, not to reduce it.
    const std::set<std::uint8_t> used(image.pixels.begin(), image.pixels.end());
    *why = "pixel (" + std::to_string(i % image.width) + ", " +
           std::to_string(i / image.width) + ") is index " +
           std::to_string(image.pixels[i]) + ", allowed 0-15: the image uses " +
           std::to_string(used.size()) + " colours; " +
           (used.size() > kCellColours
                ? "reduce it to at most 16 colours"
                : "put the colours it uses first in the palette (indices 0-15)");
    return false;
  }
  const std::size_t side = sprites ? kSpriteSide : 1;
  // The cells of a sprite are cut across each row, while DrawCells goes down each column for
  // sprites. An image of width 0 makes unitsPerRow 0, but then `count` is 0 too and PlaceOf is not
  // called.
  const Arrangement arrangement{side, image.width / (kCellSide * side), false};
  const std::size_t count =
      image.width / kCellSide * (image.height / kCellSide);
  cells->assign(count * kCellBytes, '\0');
  for (std::size_t cell = 0; cell < count; ++cell) {
    const CellPlace place = PlaceOf(cell, arrangement);
    for (std::size_t y = 0; y < kCellSide; ++y) {
      // Points at the first of the 8 pixels of row y of this cell. The size check above guarantees
      // that all 8 lie inside the image.
      const std::uint8_t* row = &image.pixels[(place.row * kCellSide + y) * image.width +
                                              place.column * kCellSide];
      for (std::size_t x = 0; x < kCellSide; x += 2) {
        (*cells)[cell * kCellBytes + y * kRowBytes + x / 2] =
            static_cast<char>(row[x] << 4 | row[x + 1]);
      }
    }
  }
  return true;
}

namespace {

// The picture's size in cells before the grid and the scale.
struct CellGrid {
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;
};

// Rounds up at each step, so incomplete cells, sprites and rows count as whole ones. 33 bytes are
// 2 cells; as sprites they are 1 unit, giving 4 columns and 4 rows. 20 single cells at 16 to a row
// give 16 columns and 2 rows. `perRow` must be at least 1, as it divides.
CellGrid GridOf(std::uint64_t cellBytes, const DrawOptions& options) {
  const std::uint64_t side = options.sprites ? kSpriteSide : 1;
  const std::uint64_t cellCount = (cellBytes + kCellBytes - 1) / kCellBytes;
  const std::uint64_t units = (cellCount + side * side - 1) / (side * side);
  return {std::min<std::uint64_t>(units, options.perRow) * side,
          (units + options.perRow - 1) / options.perRow * side};
}

// Every pixel of `image` as `scale` x `scale` pixels.
IndexImage Enlarged(const IndexImage& image, std::size_t scale) {
  IndexImage large;
  large.width = image.width * scale;
  large.height = image.height * scale;
  large.pixels.resize(large.width * large.height);
  for (std::size_t y = 0; y < large.height; ++y) {
    // Dividing by the scale repeats pixels: at scale 3, rows 0 to 2 of the large image all read
    // row 0.
    const std::uint8_t* from = &image.pixels[y / scale * image.width];
    std::uint8_t* to = &large.pixels[y * large.width];
    for (std::size_t x = 0; x < large.width; ++x) to[x] = from[x / scale];
  }
  return large;
}

}  // namespace

PictureSize SizeOfPicture(std::uint64_t cellBytes, const DrawOptions& options) {
  const CellGrid grid = GridOf(cellBytes, options);
  const std::uint64_t gap = options.grid ? 1 : 0;
  // Grid lines lie only between cells, so one gap is taken off: 16 columns with a grid are 16 * 9
  // - 1 = 143 pixels, or 286 at scale 2. With no cells at all this subtraction would wrap around,
  // hence the need for at least one byte.
  return {(grid.columns * (kCellSide + gap) - gap) * options.scale,
          (grid.rows * (kCellSide + gap) - gap) * options.scale};
}

IndexImage DrawCells(const std::string& cells, const DrawOptions& options) {
  const std::size_t side = options.sprites ? kSpriteSide : 1;
  const Arrangement arrangement{side, options.perRow, options.sprites};
  const CellGrid grid = GridOf(cells.size(), options);
  const std::size_t columns = grid.columns;
  const std::size_t rows = grid.rows;
  const std::size_t gap = options.grid ? 1 : 0;
  const std::size_t pitch = kCellSide + gap;  // from one cell to the next

  IndexImage image;
  image.width = columns * pitch - gap;
  image.height = rows * pitch - gap;
  // Index 0 shows wherever no cell is drawn, such as the free places at the end of the last row.
  image.pixels.assign(image.width * image.height, 0);
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      // With a grid the pitch is 9, so pixels 8, 17, 26 and so on are lines. Without one the pitch
      // is 8, the remainder never reaches 8 and no line is drawn.
      if (x % pitch == kCellSide || y % pitch == kCellSide) {
        image.pixels[y * image.width + x] = kGridIndex;
      }
    }
  }
  // Runs while a cell has at least its first byte in the data, so a last incomplete cell is drawn
  // and CellPixel supplies 0 for the rest.
  for (std::size_t cell = 0; cell * kCellBytes < cells.size(); ++cell) {
    const CellPlace place = PlaceOf(cell, arrangement);
    for (std::size_t y = 0; y < kCellSide; ++y) {
      // Steps by the pitch but writes only 8 pixels a row, which leaves the grid lines untouched.
      std::uint8_t* row = &image.pixels[(place.row * pitch + y) * image.width +
                                        place.column * pitch];
      for (std::size_t x = 0; x < kCellSide; ++x) {
        row[x] = CellPixel(cells, cell, x, y);
      }
    }
  }
  return options.scale > 1 ? Enlarged(image, options.scale) : image;
}

const std::vector<Rgb>& BuiltInPalette() { return kBuiltInPalette; }

std::vector<Rgb> CellColours(const std::vector<Rgb>& given) {
  std::vector<Rgb> palette = kBuiltInPalette;
  // Starting from a full built-in palette keeps 16 entries in the result: with 3 given colours,
  // indices 3 to 15 stay built-in. Given entries past the 16th are ignored.
  std::copy_n(given.begin(), std::min(given.size(), palette.size()),
              palette.begin());
  return palette;
}

Rgb FreeGridColour(const std::vector<Rgb>& colours) {
  // 17 candidates: one is free of any 16 colours.
  for (const Rgb& candidate : kGridCandidates) {
    if (std::find(colours.begin(), colours.end(), candidate) == colours.end()) {
      return candidate;
    }
  }
  // Reached only when `colours` holds every candidate, which takes at least 17 entries; the result
  // is then not free.
  return kGridCandidates.front();
}

}  // namespace cell_image
