/*
 * Reads and writes PNG files as images of palette indices, reporting failure as false plus a text.
 * For reading, ReadHeader walks and checks the chunks and gathers size, palette and transparency;
 * Decode then refuses unsuitable kinds and sizes before DecodePixels touches the compressed data.
 * For writing, Encode settles the bit depth and validates the picture before EncodePixels runs.
 * The functions that take a path wrap these steps and turn the text into a common::Error that
 * names the file.
 */
#include "png_file.h"

#include <array>

#include "standard_stream.h"

namespace png_file {

const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};

namespace {

// The array has no terminating zero, so this is exactly 8, and comparisons must pass the length
// themselves.
constexpr std::size_t kSignatureSize = sizeof kSignature;
// PNG keeps lengths within 31 bits although the field has 32. That also lets length + 4 be
// computed below without wrapping.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

// The CRC-32 of PNG chunks (the polynomial of ISO 3309), table driven.
std::uint32_t Crc32(const char* data, std::size_t size) {
  // Built once, on the first call: entry n is the effect of the byte n on the remainder, so the
  // loop below handles a byte per step instead of a bit.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // Bits are taken lowest first, so the polynomial is in its reversed form and the shift goes
      // right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starting from all ones makes leading zero bytes count; from 0 they would leave the remainder
  // unchanged.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

// The caller must have made sure that four bytes exist at `at`. The cast keeps bytes from 0x80 up
// from being sign-extended over the bits already collected.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

void AppendBigEndian32(std::string* bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes->push_back(static_cast<char>(value >> shift));
  }
}

// The article belongs to the name because NotIndexedProblem puts it between "is " and " PNG": "an
// 8-bit greyscale", but "a 16-bit greyscale". Indexed colour has no case, since that function
// returns before asking for it.
std::string ColourTypeName(int colourType, int depth) {
  switch (colourType) {
    case 0: return (depth == 8 ? "an " : "a ") + std::to_string(depth) + "-bit greyscale";
    case 2: return "an RGB";
    case 4: return "a greyscale-with-alpha";
    case 6: return "an RGB-with-alpha";
    default: return "a";
  }
}

// Whether `depth` is one PNG allows for `colourType`.
bool ValidDepth(int colourType, int depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// The fields are stored before they are judged, so after a false return `header` may hold rejected
// values and must not be used.
bool ReadIhdr(const std::string& data, PngHeader* header, std::string* why) {
  // Two sides of four bytes and five single bytes; the length is checked first because the reads
  // below use fixed offsets.
  if (data.size() == 13) {
    header->width = BigEndian32(data, 0);
    header->height = BigEndian32(data, 4);
    header->bitDepth = static_cast<std::uint8_t>(data[8]);
    header->colourType = static_cast<std::uint8_t>(data[9]);
    const int interlace = static_cast<std::uint8_t>(data[12]);
    header->interlaced = interlace == 1;
    if (header->width != 0 && header->width <= kMaxSide && header->height != 0 &&
        header->height <= kMaxSide &&
        ValidDepth(header->colourType, header->bitDepth) && data[10] == 0 &&
        data[11] == 0 && interlace <= 1) {
      return true;
    }
  }
  *why = "is not a valid PNG: its header (IHDR chunk) is invalid";
  return false;
}

// Returns false so that a caller can set the message and leave in one statement.
bool Damaged(std::string* why, const std::string& what) {
  *why = "is damaged: " + what;
  return false;
}

// Up to 4 bits there are at most 16 levels, so a grey sample can serve directly as an index from 0
// to 15.
bool GreyAsIndexed(const PngHeader& header) {
  return header.colourType == kColourTypeGrey && header.bitDepth <= 4;
}

// The palette of a greyscale PNG of 1, 2 or 4 bits: its levels from black
// to white, evenly spaced; and its transparent level, when the tRNS chunk
// (`transparent`, a 16-bit sample) names one, as the last alpha entry.
void GreyPalette(const std::string& transparent, PngHeader* header) {
  // The highest level, which must become 255. With 2 bits it is 3, and the levels become 0, 85,
  // 170 and 255.
  const unsigned top = (1u << header->bitDepth) - 1;
  header->palette.clear();
  for (unsigned level = 0; level <= top; ++level) {
    const auto grey = static_cast<std::uint8_t>(level * 255 / top);
    header->palette.push_back({grey, grey, grey});
  }
  header->alpha.clear();
  if (transparent.size() != 2) return;
  const unsigned level = static_cast<std::uint8_t>(transparent[0]) << 8 |
                         static_cast<std::uint8_t>(transparent[1]);
  // No pixel of this depth can have such a level, so nothing becomes transparent.
  if (level > top) return;
  // Alpha entries belong to the first palette entries in order, so the levels below the
  // transparent one need opaque entries. Level 2 gives 255, 255, 0.
  header->alpha.assign(level + 1, 255);
  header->alpha[level] = 0;
}

}  // namespace

// A string shorter than the signature compares unequal and gives false, so cells2png may call this
// on input of any length.
bool StartsWithSignature(const std::string& bytes) {
  return bytes.compare(0, kSignatureSize, kSignature, kSignatureSize) == 0;
}

void AppendChunk(std::string* png, const char* type, const std::string& data) {
  AppendBigEndian32(png, static_cast<std::uint32_t>(data.size()));
  // Taken after the length has been written, because the checksum covers the type and the data but
  // not the length.
  const std::size_t start = png->size();
  png->append(type, 4);
  png->append(data);
  AppendBigEndian32(png, Crc32(png->data() + start, png->size() - start));
}

bool ReadHeader(const std::string& bytes, PngHeader* header, std::string* why) {
  *header = PngHeader{};
  if (bytes.empty()) {
    *why = "is empty (0 bytes), not a PNG file";
    return false;
  }
  if (bytes.size() < kSignatureSize || !StartsWithSignature(bytes)) {
    *why = "is not a PNG file";
    return false;
  }
  const std::string cutShort = " (the file was cut short)";
  bool sawHeader = false;
  bool sawPixels = false;
  std::string greyTransparency;
  // `at` is the start of the next chunk and never passes the end of `bytes`, so the subtractions
  // below cannot wrap.
  for (std::size_t at = kSignatureSize;;) {
    // 12 bytes are the least a chunk takes: length, type and checksum of four each, with no data.
    if (bytes.size() - at < 12) {
      return Damaged(why, at == bytes.size()
                              ? "it ends before its IEND chunk" + cutShort
                              : "it ends in the middle of a chunk" + cutShort);
    }
    const std::uint32_t length = BigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (length > kMaxChunkLength) {
      return Damaged(why, "the length of its " + type + " chunk is out of range");
    }
    // The length from the file is compared with what remains instead of being added to `at`, and
    // the 12 can be taken off because of the check above.
    if (bytes.size() - at - 12 < length) {
      return Damaged(why, "it ends in the middle of its " + type + " chunk" + cutShort);
    }
    // Checked for every chunk, including kinds that are skipped afterwards, and before any of the
    // data is used.
    if (Crc32(bytes.data() + at + 4, length + 4) != BigEndian32(bytes, at + 8 + length)) {
      return Damaged(why, "the checksum of its " + type + " chunk is wrong");
    }
    const std::string data = bytes.substr(at + 8, length);
    at += 12 + std::size_t{length};
    if (!sawHeader) {
      if (type != "IHDR") return Damaged(why, "it does not start with a header (IHDR chunk)");
      if (!ReadIhdr(data, header, why)) return false;
      sawHeader = true;
    } else if (type == "PLTE") {
      // Three bytes per colour, at most 256 colours.
      if (data.empty() || data.size() % 3 != 0 || data.size() > 256 * 3) {
        *why = "is not a valid PNG: its palette (PLTE chunk) is invalid";
        return false;
      }
      for (std::size_t i = 0; i < data.size(); i += 3) {
        header->palette.push_back({static_cast<std::uint8_t>(data[i]),
                                   static_cast<std::uint8_t>(data[i + 1]),
                                   static_cast<std::uint8_t>(data[i + 2])});
      }
    } else if (type == "tRNS" && header->colourType == kColourTypeIndexed) {
      header->alpha.assign(data.begin(), data.end());
    } else if (type == "tRNS" && header->colourType == kColourTypeGrey) {
      // Kept aside because GreyPalette turns it into alpha entries after the loop.
      greyTransparency = data;
    } else if (type == "IDAT") {
      // Only the presence of pixel data is noted; decompressing it is left to DecodePixels.
      sawPixels = true;
    } else if (type == "IEND") {
      // Leaves the loop, so bytes after this chunk are not looked at.
      break;
    }
  }
  if (!sawPixels) return Damaged(why, "it has no pixel data (IDAT chunk)");
  // GreyPalette clears the palette first, so a PLTE chunk in such a greyscale file has no effect.
  if (GreyAsIndexed(*header)) GreyPalette(greyTransparency, header);
  if (header->colourType == kColourTypeIndexed) {
    if (header->palette.empty()) {
      return Damaged(why, "it is indexed-colour but has no palette (PLTE chunk)");
    }
    // Fewer alpha entries than colours are accepted; an entry without a colour is not.
    if (header->alpha.size() > header->palette.size()) {
      *why = "is not a valid PNG: its tRNS chunk has more entries than the palette";
      return false;
    }
  }
  return true;
}

std::string NotIndexedProblem(const PngHeader& header) {
  if (header.colourType == kColourTypeIndexed || GreyAsIndexed(header)) return "";
  return "is " + ColourTypeName(header.colourType, header.bitDepth) +
         " PNG, not indexed-colour: save it as indexed colour (a palette) of "
         "at most 16 colours, the ones it uses first" +
         (header.colourType == kColourTypeGrey ? ", or as greyscale of 4 bits or fewer"
                                               : "");
}

bool Decode(const std::string& bytes, IndexedPng* png, std::string* why) {
  *png = IndexedPng{};
  PngHeader header;
  if (!ReadHeader(bytes, &header, why)) return false;
  *why = NotIndexedProblem(header);
  if (!why->empty()) return false;
  // Multiplied in 64 bits so that two large sides cannot wrap to a small product, and checked
  // before any pixel is decoded.
  if (std::uint64_t{header.width} * header.height > kMaxPixels) {
    *why = "is " + std::to_string(header.width) + "x" +
           std::to_string(header.height) + " pixels, more than the " +
           std::to_string(kMaxPixels) + " pixels this tool reads";
    return false;
  }
  // Empties the picture again, so `png` holds no partial image after any false return.
  if (!DecodePixels(bytes, header, &png->image, why)) {
    *png = IndexedPng{};
    return false;
  }
  // For greyscale files this is the palette that ReadHeader made from the grey levels.
  png->palette = header.palette;
  png->alpha = header.alpha;
  return true;
}

namespace {

// Doubling visits just the depths a palette PNG can have: 16 colours give 4, and 17, as with the
// grid colour of cells2png, give 8. More than 256 would give 16, but EncodeProblem rejects such a
// palette before it looks at the depth.
int LeastBitDepth(std::size_t paletteSize) {
  int depth = 1;
  while ((std::size_t{1} << depth) < paletteSize) depth *= 2;
  return depth;
}

// What makes `png` unfit for writing at `depth`, or "".
std::string EncodeProblem(const IndexedPng& png, int depth) {
  const cell_image::IndexImage& image = png.image;
  if (png.palette.empty() || png.palette.size() > 256) {
    return "the palette has " + std::to_string(png.palette.size()) +
           " entries, a PNG has 1-256";
  }
  if (png.alpha.size() > png.palette.size()) {
    return "there are more transparency entries than palette entries";
  }
  // Must come before the pixel loop, which shifts by `depth`.
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) {
    return "bit depth " + std::to_string(depth) + " is not 1, 2, 4 or 8";
  }
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != image.width * image.height) {
    return "the image has no pixels, or not width x height of them";
  }
  if (image.width > kMaxSide || image.height > kMaxSide) {
    return "the image is wider or higher than a PNG can be";
  }
  for (std::uint8_t index : image.pixels) {
    // Two separate limits: with 256 colours written at 4 bits, index 16 is in the palette, but 16
    // >> 4 is 1, so it does not fit the depth.
    if (index >= png.palette.size() || index >> depth != 0) {
      return "pixel index " + std::to_string(index) +
             " is past the palette or the bit depth";
    }
  }
  return "";
}

}  // namespace

bool Encode(const IndexedPng& png, const EncodeOptions& options,
            std::string* bytes, std::string* why) {
  bytes->clear();
  // A bitDepth of 0 asks for the smallest depth that holds the palette.
  const int depth =
      options.bitDepth != 0 ? options.bitDepth : LeastBitDepth(png.palette.size());
  *why = EncodeProblem(png, depth);
  if (!why->empty()) return false;
  if (EncodePixels(png, depth, options.interlaced, bytes, why)) return true;
  // Drops whatever EncodePixels may have appended, so a failed call leaves `bytes` empty.
  bytes->clear();
  return false;
}

bool ReadFileUpTo(const std::string& path, std::uint64_t maxBytes,
                  std::string* bytes, common::Error* error) {
  switch (common::ReadNamedInput(path, maxBytes, bytes, error)) {
    case common::ReadResult::kOk:
      return true;
    case common::ReadResult::kTooLong:
      *error = common::Error(path,
                             "is longer than " + std::to_string(maxBytes) +
                                 " bytes, more than this tool reads",
                             "");
      return false;
    // The error stays as ReadNamedInput left it; only the case of too many bytes gets its text
    // here.
    case common::ReadResult::kFailed:
      break;
  }
  return false;
}

namespace {

// What is wrong with the bytes of the picture at `path`, when `why` says so.
bool Wrong(const std::string& path, const std::string& why,
           common::Error* error) {
  *error = common::Error(path, why, "");
  return false;
}

}  // namespace

bool ReadPngFile(const std::string& path, IndexedPng* png, common::Error* error) {
  std::string bytes, why;
  // Wrong always returns false and runs only when decoding fails, so an error from reading the
  // file is not overwritten.
  return ReadFileUpTo(path, kMaxFileBytes, &bytes, error) &&
         (Decode(bytes, png, &why) || Wrong(path, why, error));
}

bool ReadPngHeaderFile(const std::string& path, PngHeader* header,
                       common::Error* error) {
  // The whole file is read and its chunks are checked, but no pixels are decompressed, so the
  // pixel limit in Decode does not apply here.
  std::string bytes, why;
  return ReadFileUpTo(path, kMaxFileBytes, &bytes, error) &&
         (ReadHeader(bytes, header, &why) || Wrong(path, why, error));
}

bool WritePngFile(const std::string& path, const IndexedPng& png,
                  common::Error* error) {
  std::string bytes, why;
  // Encoding finishes before the output is touched: a picture that cannot be encoded never reaches
  // WriteNamedOutput.
  return (Encode(png, EncodeOptions{}, &bytes, &why) || Wrong(path, why, error)) &&
         common::WriteNamedOutput(path, bytes, error);
}

}  // namespace png_file
