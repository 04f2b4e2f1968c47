// Fuzz target: any bytes read as a PNG file, the way png2cells reads one.
//
// Input: one byte of switches, then the file.
//   bit 0  every chunk's checksum is made right before reading, so changes
//          inside chunks get past the checksum test to the header checks
//          and the decompression
//   bit 1  the image is cut into 32 x 32 sprites, not single cells
//   bit 2  the image is written back interlaced
//
// Properties:
// - the header judged before decoding agrees with the decode: Decode fails
//   with ReadHeader's reason, or with NotIndexedProblem's, or because the
//   image has too many pixels; when it succeeds the image has the header's
//   size, palette and transparency;
// - every pixel is within the bit depth, so the palette indices the reader
//   hands on are the ones the file can hold;
// - cutting into cells succeeds exactly when the size fits and every index
//   is 0-15, and gives half a byte a pixel; single cells drawn back give
//   the image again;
// - an image whose indices are all in its palette, written by the
//   project's encoder and read again, gives the same pixels, palette and
//   transparency; so does a small image made straight from the input.
#include <cstdint>
#include <string>

#include "cell_image.h"
#include "fuzz_check.h"
#include "png_file.h"

namespace {

using fuzz_check::Require;

// Images larger than this are not decoded here: decoding them only costs
// time, they find nothing a small one does not.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 20;

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

// `bytes` with every whole chunk's checksum made right; what follows the
// last whole chunk is kept as it is.
std::string WithRightChecksums(const std::string& bytes) {
  if (!png_file::StartsWithSignature(bytes)) return bytes;
  std::string fixed = bytes.substr(0, sizeof png_file::kSignature);
  std::size_t at = fixed.size();
  while (bytes.size() - at >= 12) {
    const std::uint32_t length = BigEndian32(bytes, at);
    if (bytes.size() - at - 12 < length) break;
    png_file::AppendChunk(&fixed, bytes.substr(at + 4, 4).c_str(),
                          bytes.substr(at + 8, length));
    at += 12 + std::size_t{length};
  }
  return fixed + bytes.substr(at);
}

// Every pixel an index into the palette: what the encoder takes.
bool IndicesInPalette(const png_file::IndexedPng& png) {
  for (std::uint8_t index : png.image.pixels) {
    if (index >= png.palette.size()) return false;
  }
  return true;
}

void CheckRoundTrip(const png_file::IndexedPng& png, bool interlaced) {
  std::string bytes, why;
  Require(png_file::Encode(png, {0, interlaced}, &bytes, &why),
          "an image whose indices are in its palette can be written");
  png_file::IndexedPng again;
  Require(png_file::Decode(bytes, &again, &why), "a written image can be read");
  Require(again.image.width == png.image.width &&
              again.image.height == png.image.height &&
              again.image.pixels == png.image.pixels,
          "writing and reading give the pixels back");
  Require(again.palette == png.palette && again.alpha == png.alpha,
          "writing and reading give the palette and transparency back");
}

void CheckCells(const png_file::IndexedPng& png, bool sprites) {
  const cell_image::IndexImage& image = png.image;
  std::string cells, why;
  const bool sizeFits =
      cell_image::CellSizeProblem(image.width, image.height, sprites).empty();
  bool indicesFit = true;
  for (std::uint8_t index : image.pixels) indicesFit = indicesFit && index < 16;
  const bool cut = cell_image::CutIntoCells(image, sprites, &cells, &why);
  Require(cut == (sizeFits && indicesFit),
          "an image is cut exactly when its size fits and its indices are 0-15");
  if (!cut) {
    Require(!why.empty(), "a refused cut says why");
    return;
  }
  Require(cells.size() == image.width * image.height / 2,
          "the cells hold half a byte a pixel");
  if (sprites) return;
  cell_image::DrawOptions options;
  options.perRow = image.width / 8;
  const cell_image::IndexImage drawn = cell_image::DrawCells(cells, options);
  Require(drawn.width == image.width && drawn.height == image.height &&
              drawn.pixels == image.pixels,
          "single cells drawn back give the image again");
}

// A small image made straight from the input: a size, a palette and
// transparency of a few entries, pixels that index it.
png_file::IndexedPng ImageFromBytes(const std::string& bytes) {
  auto byte = [&](std::size_t i) -> std::uint8_t {
    return bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[i % bytes.size()]);
  };
  png_file::IndexedPng png;
  png.image.width = 1 + byte(0) % 40;
  png.image.height = 1 + byte(1) % 40;
  const std::size_t colours = 1 + byte(2);
  for (std::size_t i = 0; i < colours; ++i) {
    png.palette.push_back({byte(3 + i), byte(4 + i), byte(5 + i)});
  }
  png.alpha.resize(byte(3) % (colours + 1), 0);
  for (std::size_t i = 0; i < png.alpha.size(); ++i) png.alpha[i] = byte(6 + i);
  png.image.pixels.resize(png.image.width * png.image.height);
  for (std::size_t i = 0; i < png.image.pixels.size(); ++i) {
    png.image.pixels[i] = static_cast<std::uint8_t>(byte(7 + i) % colours);
  }
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t switches = data[0];
  const bool sprites = (switches & 2) != 0;
  const bool interlaced = (switches & 4) != 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (switches & 1) bytes = WithRightChecksums(bytes);

  CheckRoundTrip(ImageFromBytes(bytes), interlaced);

  png_file::PngHeader header;
  std::string headerWhy;
  const bool headerRead = png_file::ReadHeader(bytes, &header, &headerWhy);
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  if (headerRead && png_file::NotIndexedProblem(header).empty() &&
      pixels <= png_file::kMaxPixels && pixels > kMaxFuzzPixels) {
    return 0;
  }
  png_file::IndexedPng png;
  std::string why;
  const bool decoded = png_file::Decode(bytes, &png, &why);
  if (!headerRead) {
    Require(!decoded && why == headerWhy, "a refused header refuses the file");
    return 0;
  }
  if (!png_file::NotIndexedProblem(header).empty()) {
    Require(!decoded && why == png_file::NotIndexedProblem(header),
            "a file that is not indexed-colour is refused as such");
    return 0;
  }
  if (pixels > png_file::kMaxPixels) {
    Require(!decoded, "a file of too many pixels is refused before decoding");
    return 0;
  }
  if (!decoded) {
    Require(why.rfind("is damaged: ", 0) == 0, "a failed decode says the file is damaged");
    return 0;
  }
  Require(png.image.width == header.width && png.image.height == header.height &&
              png.image.pixels.size() == pixels,
          "the decoded image has the header's size");
  Require(png.palette == header.palette && png.alpha == header.alpha,
          "the decoded palette and transparency are the header's");
  for (std::uint8_t index : png.image.pixels) {
    Require(index >> header.bitDepth == 0, "every pixel is within the bit depth");
  }
  CheckCells(png, sprites);
  if (IndicesInPalette(png)) CheckRoundTrip(png, interlaced);
  return 0;
}
