#include "png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "file_read.h"
#include "output_file.h"

namespace png_file {

namespace {

constexpr std::size_t kSignatureSize = 8;

// libpng reports an error by calling this, which keeps the message and
// jumps back to the setjmp of the function that started the work. Warnings
// are dropped: the tools print nothing but their own one error line.
[[noreturn]] void KeepErrorAndJump(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

// Runs `work`, which makes libpng calls; false when libpng reported an
// error, after KeepErrorAndJump jumped back here. The jump skips no
// destructor: `work` keeps everything that outlives a libpng call in
// objects of its caller.
template <typename Work>
bool RunLibpng(png_structp png, const Work& work) {
  if (setjmp(png_jmpbuf(png))) return false;
  work();
  return true;
}

struct Source {
  const std::string* bytes;
  std::size_t offset;
};

void ReadFromSource(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->bytes->size() - source->offset) {
    png_error(png, "the file ends early");
  }
  std::memcpy(out, source->bytes->data() + source->offset, length);
  source->offset += length;
}

void AppendToString(png_structp png, png_bytep data, std::size_t length) {
  bool appended = true;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    appended = false;  // no exception may pass through libpng
  }
  if (!appended) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

const char* ColourTypeName(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return "a greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "a greyscale-with-alpha";
    case PNG_COLOR_TYPE_RGB: return "an RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA: return "an RGB-with-alpha";
    default: return "a";
  }
}

// The reading part of Decode, run by RunLibpng: the pixel rows belong to
// the caller, so nothing here needs destroying when libpng jumps out.
std::string ReadImage(png_structp reader, png_infop info, IndexedPng* png,
                      std::vector<png_bytep>* rows) {
  png_read_info(reader, info);
  const int colourType = png_get_color_type(reader, info);
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    return std::string("is ") + ColourTypeName(colourType) +
           " PNG, not indexed-colour";
  }
  const png_uint_32 width = png_get_image_width(reader, info);
  const png_uint_32 height = png_get_image_height(reader, info);
  if (std::uint64_t{width} * height > kMaxPixels) {
    return "is " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels, more than the " + std::to_string(kMaxPixels) +
           " pixels this tool reads";
  }
  png_colorp entries = nullptr;
  int entryCount = 0;
  png_get_PLTE(reader, info, &entries, &entryCount);
  for (int i = 0; i < entryCount; ++i) {
    png->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
  }

  png_set_packing(reader);  // 1, 2 and 4-bit indices one to a byte
  png_set_interlace_handling(reader);
  png_read_update_info(reader, info);
  cell_image::IndexImage& image = png->image;
  image.width = width;
  image.height = height;
  image.pixels.assign(image.width * image.height, 0);
  rows->resize(image.height);
  for (std::size_t y = 0; y < image.height; ++y) {
    (*rows)[y] = &image.pixels[y * image.width];
  }
  png_read_image(reader, rows->data());
  png_read_end(reader, nullptr);
  return "";
}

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
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) {
    return "bit depth " + std::to_string(depth) + " is not 1, 2, 4 or 8";
  }
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != image.width * image.height) {
    return "the image has no pixels, or not width x height of them";
  }
  for (std::uint8_t index : image.pixels) {
    if (index >= png.palette.size() || index >> depth != 0) {
      return "pixel index " + std::to_string(index) +
             " is past the palette or the bit depth";
    }
  }
  return "";
}

}  // namespace

std::string Decode(const std::string& bytes, IndexedPng* png) {
  *png = IndexedPng{};
  if (bytes.size() < kSignatureSize ||
      png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0,
                  kSignatureSize) != 0) {
    return "is not a PNG file";
  }
  std::string message;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message,
                                              KeepErrorAndJump, DropWarning);
  png_infop info = reader ? png_create_info_struct(reader) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&reader, nullptr, nullptr);
    return "cannot be read: out of memory";
  }
  Source source{&bytes, 0};
  std::vector<png_bytep> rows;
  std::string problem;
  const bool read = RunLibpng(reader, [&] {
    png_set_read_fn(reader, &source, ReadFromSource);
    // Only the pixel count limits the size (kMaxPixels, checked in ReadImage).
    png_set_user_limits(reader, 0x7FFFFFFF, 0x7FFFFFFF);
    problem = ReadImage(reader, info, png, &rows);
  });
  png_destroy_read_struct(&reader, &info, nullptr);
  if (!read) problem = "is not a valid PNG: " + message;
  if (!problem.empty()) *png = IndexedPng{};
  return problem;
}

std::string Encode(const IndexedPng& png, const EncodeOptions& options,
                   std::string* bytes) {
  bytes->clear();
  const int depth =
      options.bitDepth != 0 ? options.bitDepth : LeastBitDepth(png.palette.size());
  const std::string problem = EncodeProblem(png, depth);
  if (!problem.empty()) return problem;

  std::vector<png_color> palette;
  for (const cell_image::Rgb& colour : png.palette) {
    palette.push_back({colour.red, colour.green, colour.blue});
  }
  // libpng only reads the rows it is given; its interface is not const.
  std::vector<png_bytep> rows(png.image.height);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(&png.image.pixels[y * png.image.width]);
  }
  std::string message;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message,
                                               KeepErrorAndJump, DropWarning);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&writer, nullptr);
    return "cannot write the PNG: out of memory";
  }
  const bool written = RunLibpng(writer, [&] {
    png_set_write_fn(writer, bytes, AppendToString, FlushNothing);
    png_set_compression_level(writer, 9);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(png.image.width),
                 static_cast<png_uint_32>(png.image.height), depth,
                 PNG_COLOR_TYPE_PALETTE,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(writer, info);
    png_set_packing(writer);
    png_set_interlace_handling(writer);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
  });
  png_destroy_write_struct(&writer, &info);
  if (written) return "";
  bytes->clear();
  return "cannot write the PNG: " + message;
}

bool ReadFileUpTo(const std::string& path, std::uint64_t maxBytes,
                  std::string* bytes, std::string* why) {
  switch (common::ReadInput(path, maxBytes, bytes, why)) {
    case common::ReadResult::kOk:
      return true;
    case common::ReadResult::kTooLong:
      *why = "is longer than " + std::to_string(maxBytes) +
             " bytes, more than this tool reads";
      return false;
    case common::ReadResult::kFailed:
      break;
  }
  return false;
}

bool ReadPngFile(const std::string& path, IndexedPng* png, std::string* why) {
  std::string bytes;
  if (!ReadFileUpTo(path, kMaxFileBytes, &bytes, why)) return false;
  *why = Decode(bytes, png);
  return why->empty();
}

bool WritePngFile(const std::string& path, const IndexedPng& png,
                  std::string* why) {
  std::string bytes;
  *why = Encode(png, EncodeOptions{}, &bytes);
  return why->empty() && common::WriteWholeOutput(path, bytes, why);
}

}  // namespace png_file
