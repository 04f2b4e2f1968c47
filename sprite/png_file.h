// Indexed-colour PNG files in memory, read and written with libpng: the
// palette indices of the pixels exactly as stored, and the palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_image.h"

namespace png_file {

// The most pixels a read image may have (so a small file cannot make the
// reader allocate gigabytes).
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

struct IndexedPng {
  cell_image::IndexImage image;
  std::vector<cell_image::Rgb> palette;
};

// Reads a PNG of any bit depth up to 8, interlaced or not, that uses a
// palette. Returns "" with the image in `png`, or what is wrong with the
// file ("is not a PNG file", "is an RGB PNG, not indexed-colour", ...).
std::string Decode(const std::string& bytes, IndexedPng* png);

struct EncodeOptions {
  int bitDepth = 0;         // 1, 2, 4 or 8; 0: the least that holds the palette
  bool interlaced = false;  // Adam7 interlacing
};

// Writes `png` (1 to 256 palette entries, every pixel an index into the
// palette) as an indexed-colour PNG into `bytes`. Returns "" or why it could
// not be written.
std::string Encode(const IndexedPng& png, const EncodeOptions& options,
                   std::string* bytes);

// Reads the whole file at `path` into `bytes`; false with the reason in
// `why` when it cannot be read or holds more than `maxBytes` bytes.
bool ReadFileUpTo(const std::string& path, std::uint64_t maxBytes,
                  std::string* bytes, std::string* why);

// ReadFileUpTo (at most kMaxFileBytes) and Decode: false with what is wrong
// in `why`.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
bool ReadPngFile(const std::string& path, IndexedPng* png, std::string* why);

// Encode, then the bytes written as the whole file at `path` (replaced only
// once they are all written): false with the reason in `why`.
bool WritePngFile(const std::string& path, const IndexedPng& png,
                  std::string* why);

}  // namespace png_file
