#include "cell_image.h"

#include <algorithm>

namespace cell_image {

namespace {

constexpr std::size_t kRowBytes = kCellSide / 2;

// Clearly different colours, index 0 black as the usual background.
const std::vector<Rgb> kBuiltInPalette = {
    {0, 0, 0},       {255, 255, 255}, {230, 30, 40},   {50, 120, 220},
    {60, 180, 60},   {255, 220, 0},   {150, 70, 170},  {255, 130, 0},
    {0, 210, 210},   {250, 150, 200}, {150, 90, 40},   {128, 128, 128},
    {0, 0, 130},     {130, 0, 0},     {0, 100, 0},     {200, 200, 255}};
constexpr Rgb kGridColour = {255, 0, 255};

std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// The pixel at (x, y) of cell `cell` of `cells`; 0 past the end.
std::uint8_t CellPixel(const std::string& cells, std::size_t cell,
                       std::size_t x, std::size_t y) {
  const std::size_t offset = cell * kCellBytes + y * kRowBytes + x / 2;
  if (offset >= cells.size()) return 0;
  const auto byte = static_cast<std::uint8_t>(cells[offset]);
  return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

std::string SizeText(const IndexImage& image) {
  return std::to_string(image.width) + "x" + std::to_string(image.height);
}

}  // namespace

CellPlace PlaceOf(std::size_t index, const Arrangement& arrangement) {
  const std::size_t side = arrangement.unitSide;
  const std::size_t unit = index / (side * side);
  const std::size_t inUnit = index % (side * side);
  const std::size_t across = arrangement.downColumns ? inUnit / side : inUnit % side;
  const std::size_t down = arrangement.downColumns ? inUnit % side : inUnit / side;
  return {unit % arrangement.unitsPerRow * side + across,
          unit / arrangement.unitsPerRow * side + down};
}

std::string CutIntoCells(const IndexImage& image, bool sprites,
                         std::string* cells) {
  const std::size_t side = sprites ? kSpriteSide : 1;
  const std::size_t multiple = kCellSide * side;
  if (image.width % multiple != 0 || image.height % multiple != 0) {
    return "is " + SizeText(image) + " pixels, width and height must be " +
           "multiples of " + std::to_string(multiple) +
           (sprites ? " for sprites" : "");
  }
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    if (image.pixels[i] >= kCellColours) {
      return "pixel (" + std::to_string(i % image.width) + ", " +
             std::to_string(i / image.width) + ") is index " +
             std::to_string(image.pixels[i]) + ", allowed 0-15";
    }
  }
  const Arrangement arrangement{side, image.width / multiple, false};
  const std::size_t count =
      image.width / kCellSide * (image.height / kCellSide);
  cells->assign(count * kCellBytes, '\0');
  for (std::size_t cell = 0; cell < count; ++cell) {
    const CellPlace place = PlaceOf(cell, arrangement);
    for (std::size_t y = 0; y < kCellSide; ++y) {
      const std::uint8_t* row = &image.pixels[(place.row * kCellSide + y) * image.width +
                                              place.column * kCellSide];
      for (std::size_t x = 0; x < kCellSide; x += 2) {
        (*cells)[cell * kCellBytes + y * kRowBytes + x / 2] =
            static_cast<char>(row[x] << 4 | row[x + 1]);
      }
    }
  }
  return "";
}

IndexImage DrawCells(const std::string& cells, const DrawOptions& options) {
  const std::size_t side = options.sprites ? kSpriteSide : 1;
  const std::size_t units = CeilDiv(CeilDiv(cells.size(), kCellBytes), side * side);
  const Arrangement arrangement{side, options.perRow, options.sprites};
  const std::size_t columns = std::min(units, options.perRow) * side;
  const std::size_t rows = CeilDiv(units, options.perRow) * side;
  const std::size_t gap = options.grid ? 1 : 0;
  const std::size_t pitch = kCellSide + gap;  // from one cell to the next

  IndexImage image;
  image.width = columns * pitch - gap;
  image.height = rows * pitch - gap;
  image.pixels.assign(image.width * image.height, 0);
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      if (x % pitch == kCellSide || y % pitch == kCellSide) {
        image.pixels[y * image.width + x] = kGridIndex;
      }
    }
  }
  for (std::size_t cell = 0; cell * kCellBytes < cells.size(); ++cell) {
    const CellPlace place = PlaceOf(cell, arrangement);
    for (std::size_t y = 0; y < kCellSide; ++y) {
      std::uint8_t* row = &image.pixels[(place.row * pitch + y) * image.width +
                                        place.column * pitch];
      for (std::size_t x = 0; x < kCellSide; ++x) {
        row[x] = CellPixel(cells, cell, x, y);
      }
    }
  }
  return image;
}

const std::vector<Rgb>& BuiltInPalette() { return kBuiltInPalette; }

std::vector<Rgb> PicturePalette(const std::vector<Rgb>& given, bool grid) {
  std::vector<Rgb> palette = kBuiltInPalette;
  std::copy_n(given.begin(), std::min(given.size(), palette.size()),
              palette.begin());
  if (grid) palette.push_back(kGridColour);
  return palette;
}

}  // namespace cell_image
