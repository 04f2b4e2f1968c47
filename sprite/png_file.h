// Indexed-colour PNG files in memory: the palette indices of the pixels
// exactly as stored, the palette and its transparency (tRNS). A greyscale
// PNG of 1, 2 or 4 bits is read as an indexed one: each pixel's grey level
// is its index, and the palette is the evenly spaced grey levels.
//
// The chunk structure (signature, header, palette, checksums) is read here
// on every platform, so a file is judged before any pixel is decompressed;
// the pixels themselves go through the platform's codec behind DecodePixels
// and EncodePixels: libpng (png_file_libpng.cpp) or the Windows imaging
// component (png_file_wic.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_image.h"
#include "messages.h"

namespace png_file {

// The most pixels a read image may have (so a small file cannot make the
// reader allocate gigabytes).
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// PNG's limit on the width and the height.
constexpr std::uint64_t kMaxSide = 0x7FFFFFFF;

constexpr int kColourTypeGrey = 0;
constexpr int kColourTypeIndexed = 3;

struct IndexedPng {
  cell_image::IndexImage image;
  std::vector<cell_image::Rgb> palette;
  // The opacity of the first palette entries (tRNS), 0 transparent to 255
  // opaque; the entries past it are opaque. Empty: no tRNS chunk.
  std::vector<std::uint8_t> alpha;
};

// What the chunks of a PNG file say, read without decompressing the pixels.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;  // 0 grey, 2 RGB, 3 indexed, 4 grey+alpha, 6 RGBA
  bool interlaced = false;
  // PLTE; for a greyscale PNG of 1, 2 or 4 bits the 2, 4 or 16 grey levels
  // from black to white.
  std::vector<cell_image::Rgb> palette;
  // The opacity of the first palette entries (tRNS), as in IndexedPng; of a
  // greyscale PNG, its one transparent level (tRNS) as the last entry.
  std::vector<std::uint8_t> alpha;
};

// Reads the chunk structure of `bytes`: the signature, a valid IHDR first,
// the palette and its transparency, every chunk's length and checksum, up
// to IEND. False with what is wrong in `why` ("is empty", "is not a PNG
// file", "is damaged: ...").
bool ReadHeader(const std::string& bytes, PngHeader* header, std::string* why);

// "" for an indexed-colour header or a greyscale one of 1, 2 or 4 bits,
// else what the file is and how to make it indexed ("is an RGB PNG, not
// indexed-colour: ...").
std::string NotIndexedProblem(const PngHeader& header);

// ReadHeader, a PNG NotIndexedProblem accepts of at most kMaxPixels
// pixels, then the pixels. False with what is wrong in `why`.
bool Decode(const std::string& bytes, IndexedPng* png, std::string* why);

struct EncodeOptions {
  int bitDepth = 0;         // 1, 2, 4 or 8; 0: the least that holds the palette
  bool interlaced = false;  // Adam7 interlacing
};

// Writes `png` (1 to 256 palette entries, every pixel an index into the
// palette, at most as many alpha values as palette entries) as an
// indexed-colour PNG into `bytes`. False with why it could not be written.
bool Encode(const IndexedPng& png, const EncodeOptions& options,
            std::string* bytes, std::string* why);

// The platform's codec. DecodePixels gets a file ReadHeader and
// NotIndexedProblem accepted and fills `image` with one index (or grey
// level) a pixel, as stored; EncodePixels
// gets a `png` Encode checked, and `depth` 1, 2, 4 or 8.
bool DecodePixels(const std::string& bytes, const PngHeader& header,
                  cell_image::IndexImage* image, std::string* why);
bool EncodePixels(const IndexedPng& png, int depth, bool interlaced,
                  std::string* bytes, std::string* why);

// The PNG signature, the 8 bytes every PNG file starts with.
extern const char kSignature[8];
bool StartsWithSignature(const std::string& bytes);

// Appends a chunk of `type` (4 letters) holding `data` to `png`, with its
// length and checksum.
void AppendChunk(std::string* png, const char* type, const std::string& data);

// Reads the whole file at `path` into `bytes`, or standard input for "-";
// false with `error` naming `path` when it cannot be read or holds more
// than `maxBytes` bytes.
bool ReadFileUpTo(const std::string& path, std::uint64_t maxBytes,
                  std::string* bytes, common::Error* error);

// ReadFileUpTo (at most kMaxFileBytes) and Decode, or ReadHeader only; what
// is wrong with the picture is what failed in `error`.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
bool ReadPngFile(const std::string& path, IndexedPng* png, common::Error* error);
bool ReadPngHeaderFile(const std::string& path, PngHeader* header,
                       common::Error* error);

// Encode, then the bytes written as the whole output at `path` (replaced
// only once they are all written), or to standard output for "-".
bool WritePngFile(const std::string& path, const IndexedPng& png,
                  common::Error* error);

}  // namespace png_file
