#include "png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace png_file {
namespace {

// A `width` x `height` image whose indices count up through `colours`
// entries of a grey palette.
IndexedPng Counting(std::size_t width, std::size_t height, std::size_t colours) {
  IndexedPng png;
  png.image.width = width;
  png.image.height = height;
  for (std::size_t i = 0; i < width * height; ++i) {
    png.image.pixels.push_back(static_cast<std::uint8_t>((i * 5 + i / width) % colours));
  }
  for (std::size_t i = 0; i < colours; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / colours);
    png.palette.push_back({level, static_cast<std::uint8_t>(255 - level), 7});
  }
  return png;
}

std::string Encoded(const IndexedPng& png, EncodeOptions options = {}) {
  std::string bytes;
  EXPECT_EQ(Encode(png, options, &bytes), "");
  return bytes;
}

// Widths that end rows inside a byte at the small bit depths.
TEST(PngFile, EveryBitDepthInterlacedOrNotReadsBackExactly) {
  for (int depth : {1, 2, 4, 8}) {
    for (bool interlaced : {false, true}) {
      const IndexedPng png = Counting(13, 9, std::size_t{1} << depth);
      IndexedPng back;
      ASSERT_EQ(Decode(Encoded(png, {depth, interlaced}), &back), "");
      EXPECT_EQ(back.image.width, 13u);
      EXPECT_EQ(back.image.height, 9u);
      EXPECT_EQ(back.image.pixels, png.image.pixels) << depth << " " << interlaced;
      EXPECT_EQ(back.palette, png.palette) << depth << " " << interlaced;
    }
  }
}

TEST(PngFile, TheLeastBitDepthThatHoldsThePalette) {
  const struct {
    std::size_t colours;
    int depth;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {16, 4}, {17, 8}, {256, 8}};
  for (const auto& c : cases) {
    const std::string bytes = Encoded(Counting(4, 4, c.colours));
    ASSERT_GT(bytes.size(), 25u);
    EXPECT_EQ(bytes[24], c.depth) << c.colours << " colours";  // IHDR bit depth
  }
}

// A valid file whose header claims width x height: the pixel data is for a
// smaller image, but the size is checked before any of it is read.
std::string ClaimingSize(std::uint32_t width, std::uint32_t height) {
  std::string bytes = Encoded(Counting(8, 8, 16));
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return bytes;
}

TEST(PngFile, FilesThatAreNotIndexedPngs) {
  const std::string good = Encoded(Counting(8, 8, 16));
  std::string badCrc = good;
  badCrc[30] ^= 1;
  const struct {
    std::string bytes;
    std::string error;  // only its start where libpng words the message
  } cases[] = {
      {"", "is not a PNG file"},
      {"GIF89a\x01\x00\x01\x00", "is not a PNG file"},
      {good.substr(0, 8), "is not a valid PNG: the file ends early"},
      {good.substr(0, good.size() - 20), "is not a valid PNG: "},
      {badCrc, "is not a valid PNG: "},
      {ClaimingSize(8192, 8193),
       "is 8192x8193 pixels, more than the 67108864 pixels this tool reads"},
  };
  for (const auto& c : cases) {
    IndexedPng png;
    const std::string error = Decode(c.bytes, &png);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    EXPECT_TRUE(png.image.pixels.empty());
  }
}

TEST(PngFile, EncodeRefusesIndicesPastThePalette) {
  IndexedPng png = Counting(4, 4, 3);
  png.image.pixels[5] = 3;
  std::string bytes;
  EXPECT_NE(Encode(png, {}, &bytes), "");
  EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace png_file
