#include "png_file.h"

#include <gtest/gtest.h>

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
  std::string why;
  EXPECT_TRUE(Encode(png, options, &bytes, &why)) << why;
  return bytes;
}

// Widths that end rows inside a byte at the small bit depths.
TEST(PngFile, EveryBitDepthInterlacedOrNotReadsBackExactly) {
  for (int depth : {1, 2, 4, 8}) {
    for (bool interlaced : {false, true}) {
      const IndexedPng png = Counting(13, 9, std::size_t{1} << depth);
      IndexedPng back;
      std::string why;
      ASSERT_TRUE(Decode(Encoded(png, {depth, interlaced}), &back, &why)) << why;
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
  const std::string good = Encoded(Counting(8, 8, 16));
  std::string ihdr = good.substr(16, 13);
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<char>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  std::string bytes = good.substr(0, 8);
  AppendChunk(&bytes, "IHDR", ihdr);
  return bytes + good.substr(33);
}

// An 8 x 8 PNG of `colourType` whose pixel data is never looked at.
std::string OfColourType(int colourType, int depth) {
  std::string bytes(kSignature, 8);
  AppendChunk(&bytes, "IHDR", std::string("\0\0\0\x08\0\0\0\x08", 8) +
                                  static_cast<char>(depth) +
                                  static_cast<char>(colourType) + std::string(3, '\0'));
  AppendChunk(&bytes, "IDAT", "x");
  AppendChunk(&bytes, "IEND", "");
  return bytes;
}

TEST(PngFile, FilesThatAreNotIndexedPngs) {
  const std::string good = Encoded(Counting(8, 8, 16));
  std::string badHeaderCrc = good;
  badHeaderCrc[30] ^= 1;
  std::string badPixelCrc = good;
  badPixelCrc[good.size() - 12 - 1] ^= 1;  // the checksum of the IDAT chunk
  // Valid chunks whose compressed pixel data has a wrong zlib header.
  const std::size_t idat = good.find("IDAT") - 4;
  const std::size_t idatLength = good.size() - 12 - idat - 12;
  std::string pixelData = good.substr(idat + 8, idatLength);
  pixelData[0] = '\x0F';
  std::string badPixels = good.substr(0, idat);
  AppendChunk(&badPixels, "IDAT", pixelData);
  badPixels += good.substr(idat + 12 + idatLength);
  std::string noPalette = good.substr(0, 33);
  noPalette += good.substr(good.find("IDAT") - 4);
  const struct {
    std::string bytes;
    std::string error;  // only its start where the codec words the message
  } cases[] = {
      {"", "is empty (0 bytes), not a PNG file"},
      {"GIF89a\x01\x00\x01\x00", "is not a PNG file"},
      {good.substr(0, 8), "is damaged: it ends before its IEND chunk (the file was cut short)"},
      {good.substr(0, good.size() - 20),
       "is damaged: it ends in the middle of its IDAT chunk (the file was cut short)"},
      {badHeaderCrc, "is damaged: the checksum of its IHDR chunk is wrong"},
      {badPixelCrc, "is damaged: the checksum of its IDAT chunk is wrong"},
      {noPalette, "is damaged: it is indexed-colour but has no palette (PLTE chunk)"},
      {ClaimingSize(8192, 8193),
       "is 8192x8193 pixels, more than the 67108864 pixels this tool reads"},
      {ClaimingSize(0x80000000u, 1), "is not a valid PNG: its header (IHDR chunk) is invalid"},
      {OfColourType(0, 8),
       "is an 8-bit greyscale PNG, not indexed-colour: save it as indexed colour "
       "(a palette) of at most 16 colours, the ones it uses first, or as "
       "greyscale of 4 bits or fewer"},
      {OfColourType(0, 16), "is a 16-bit greyscale PNG, not indexed-colour: "},
      {OfColourType(2, 8),
       "is an RGB PNG, not indexed-colour: save it as indexed colour (a palette) "
       "of at most 16 colours, the ones it uses first"},
      {OfColourType(6, 8), "is an RGB-with-alpha PNG, not indexed-colour: "},
      {badPixels, "is damaged: its pixel data cannot be decompressed ("},
  };
  for (const auto& c : cases) {
    IndexedPng png;
    std::string why;
    EXPECT_FALSE(Decode(c.bytes, &png, &why)) << c.error;
    EXPECT_EQ(why.substr(0, c.error.size()), c.error) << why;
    EXPECT_TRUE(png.image.pixels.empty());
  }
}

// The palette's transparency is kept through writing and reading, and is
// there for a reader of the chunks alone.
TEST(PngFile, TransparencyOfThePalette) {
  IndexedPng png = Counting(8, 8, 4);
  png.alpha = {0, 128};
  IndexedPng back;
  std::string why;
  const std::string bytes = Encoded(png);
  ASSERT_TRUE(Decode(bytes, &back, &why)) << why;
  EXPECT_EQ(back.alpha, png.alpha);
  PngHeader header;
  ASSERT_TRUE(ReadHeader(bytes, &header, &why)) << why;
  EXPECT_EQ(header.palette, png.palette);
  EXPECT_EQ(header.alpha, png.alpha);
  EXPECT_EQ(header.width, 8u);
}

// `indexed` made a greyscale PNG: the same pixel data, whose indices are
// now grey levels, without the palette.
std::string AsGrey(const std::string& indexed, const std::string& transparent = "") {
  std::string bytes(kSignature, 8);
  std::string ihdr = indexed.substr(16, 13);
  ihdr[9] = 0;  // colour type
  AppendChunk(&bytes, "IHDR", ihdr);
  if (!transparent.empty()) AppendChunk(&bytes, "tRNS", transparent);
  for (std::size_t at = 33; at < indexed.size();) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<std::uint8_t>(indexed[at + i]);
    const std::string type = indexed.substr(at + 4, 4);
    if (type != "PLTE" && type != "tRNS") bytes += indexed.substr(at, 12 + length);
    at += 12 + length;
  }
  return bytes;
}

TEST(PngFile, GreyscaleOfFewBitsReadsAsIndexedWithItsGreyLevels) {
  const struct {
    int depth;
    std::vector<std::uint8_t> levels;
  } cases[] = {
      {1, {0, 255}},
      {2, {0, 85, 170, 255}},
      {4, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
  };
  for (const auto& c : cases) {
    std::vector<cell_image::Rgb> greys;
    for (std::uint8_t level : c.levels) greys.push_back({level, level, level});
    for (bool interlaced : {false, true}) {
      const IndexedPng png = Counting(13, 9, c.levels.size());
      const std::string grey = AsGrey(Encoded(png, {c.depth, interlaced}));
      IndexedPng back;
      std::string why;
      ASSERT_TRUE(Decode(grey, &back, &why)) << c.depth << ": " << why;
      EXPECT_EQ(back.image.pixels, png.image.pixels) << c.depth << " " << interlaced;
      EXPECT_EQ(back.palette, greys) << c.depth;
      EXPECT_TRUE(back.alpha.empty());
    }
  }
  // The transparent grey level (tRNS) is that index's transparency; a level
  // past the bit depth is none.
  const std::string grey = Encoded(Counting(8, 8, 4), {2});
  PngHeader header;
  std::string why;
  ASSERT_TRUE(ReadHeader(AsGrey(grey, std::string("\0\x02", 2)), &header, &why)) << why;
  EXPECT_EQ(header.alpha, (std::vector<std::uint8_t>{255, 255, 0}));
  EXPECT_EQ(header.palette.size(), 4u);
  ASSERT_TRUE(ReadHeader(AsGrey(grey, std::string("\0\x04", 2)), &header, &why)) << why;
  EXPECT_TRUE(header.alpha.empty());
  IndexedPng back;
  ASSERT_TRUE(Decode(AsGrey(grey, std::string("\0\x01", 2)), &back, &why)) << why;
  EXPECT_EQ(back.alpha, (std::vector<std::uint8_t>{255, 0}));
}

TEST(PngFile, EncodeRefusesIndicesPastThePalette) {
  IndexedPng png = Counting(4, 4, 3);
  png.image.pixels[5] = 3;
  std::string bytes;
  std::string why;
  EXPECT_FALSE(Encode(png, {}, &bytes, &why));
  EXPECT_NE(why, "");
  EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace png_file
