// The pixels of PNG files through libpng, where the system has it.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "png_file.h"

namespace png_file {

namespace {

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

}  // namespace

bool DecodePixels(const std::string& bytes, const PngHeader& header,
                  cell_image::IndexImage* image, std::string* why) {
  std::string message;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message,
                                              KeepErrorAndJump, DropWarning);
  png_infop info = reader ? png_create_info_struct(reader) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&reader, nullptr, nullptr);
    *why = "cannot be read: out of memory";
    return false;
  }
  Source source{&bytes, 0};
  std::vector<png_bytep> rows;
  image->width = header.width;
  image->height = header.height;
  image->pixels.assign(image->width * image->height, 0);
  rows.resize(image->height);
  for (std::size_t y = 0; y < image->height; ++y) {
    rows[y] = &image->pixels[y * image->width];
  }
  const bool read = RunLibpng(reader, [&] {
    png_set_read_fn(reader, &source, ReadFromSource);
    // The size was checked against kMaxPixels before.
    png_set_user_limits(reader, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(reader, info);
    // 1, 2 and 4-bit indices (or grey levels, unscaled) one to a byte.
    png_set_packing(reader);
    png_set_interlace_handling(reader);
    png_read_update_info(reader, info);
    png_read_image(reader, rows.data());
    png_read_end(reader, nullptr);
  });
  png_destroy_read_struct(&reader, &info, nullptr);
  if (read) return true;
  *image = cell_image::IndexImage{};
  *why = "is damaged: its pixel data cannot be decompressed (" + message + ")";
  return false;
}

bool EncodePixels(const IndexedPng& png, int depth, bool interlaced,
                  std::string* bytes, std::string* why) {
  std::vector<png_color> palette;
  for (const cell_image::Rgb& colour : png.palette) {
    palette.push_back({colour.red, colour.green, colour.blue});
  }
  std::vector<png_byte> alpha(png.alpha.begin(), png.alpha.end());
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
    *why = "cannot write the PNG: out of memory";
    return false;
  }
  const bool written = RunLibpng(writer, [&] {
    png_set_write_fn(writer, bytes, AppendToString, FlushNothing);
    // PNG's own limits, not libpng's default million rows.
    png_set_user_limits(writer, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_compression_level(writer, 9);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(png.image.width),
                 static_cast<png_uint_32>(png.image.height), depth,
                 PNG_COLOR_TYPE_PALETTE,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer, info, palette.data(), static_cast<int>(palette.size()));
    if (!alpha.empty()) {
      png_set_tRNS(writer, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    png_write_info(writer, info);
    png_set_packing(writer);
    png_set_interlace_handling(writer);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
  });
  png_destroy_write_struct(&writer, &info);
  if (written) return true;
  *why = "cannot write the PNG: " + message;
  return false;
}

}  // namespace png_file
