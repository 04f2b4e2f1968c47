// Black-box tests of png2cells and cells2png: PNGs made in the test, cells
// checked byte for byte, pictures read back index for index.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "png_file.h"
#include "program_run.h"

namespace {

using png_file::EncodeOptions;
using png_file::IndexedPng;
using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

using Files = std::vector<std::string>;
using PixelFn = std::function<int(std::size_t x, std::size_t y)>;

// A `width` x `height` image of pixel(x, y) with a palette of `colours`
// entries, all of them `same` when it is set, distinct greys otherwise.
IndexedPng Image(std::size_t width, std::size_t height, std::size_t colours,
                 const PixelFn& pixel, bool same = false) {
  IndexedPng png;
  png.image.width = width;
  png.image.height = height;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      // Pixels are stored row by row, so pixel (x, y) sits at y * width + x. Later tests index the
      // vector by that rule. The function's result must fit a byte, since the cast drops higher
      // bits.
      png.image.pixels.push_back(static_cast<std::uint8_t>(pixel(x, y)));
    }
  }
  for (std::size_t i = 0; i < colours; ++i) {
    // Integer division spreads the greys from black upwards without reaching white: 16 colours
    // give 0, 15, 31, 47 and so on to 239, and 3 colours give 0, 85, 170.
    const auto level = static_cast<std::uint8_t>(same ? 40 : i * 255 / colours);
    png.palette.push_back({level, level, level});
  }
  return png;
}

// Encodes with the project's own encoder. A failure is recorded with EXPECT_TRUE, because gtest's
// ASSERT macros cannot be used in a function that returns a value; the caller then goes on with
// whatever bytes were produced.
std::string Png(const IndexedPng& png, EncodeOptions options = {}) {
  std::string bytes;
  std::string why;
  EXPECT_TRUE(png_file::Encode(png, options, &bytes, &why)) << why;
  return bytes;
}

// A `width` x `height` PNG of colour type `colourType` (depth 8), its pixel
// data stored uncompressed, all bytes `value`.
std::string RawPng(std::uint32_t width, std::uint32_t height, int colourType,
                   char value = '\x05') {
  // Samples per pixel by PNG colour type: 3 for RGB (2), 4 for RGB with alpha (6), 1 for greyscale
  // (0) and indexed (3). At depth 8 a sample is one byte, so an 8 x 8 RGB image has 8 rows of 1 +
  // 24 bytes, 200 in total.
  const std::size_t channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
  std::string rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows += '\0';  // filter type None
    rows += std::string(width * channels, value);
  }
  // zlib: header, stored blocks of at most 65535 bytes, Adler-32.
  std::string zlib = "\x78\x01";
  // The length field of a stored block has 16 bits, hence the step of 65535. The test for at == 0
  // lets the loop run once even for empty rows, because a deflate stream needs a final block.
  for (std::size_t at = 0; at < rows.size() || at == 0; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, rows.size() - at);
    // The lowest bit marks the last block and the next two bits, zero, mean "stored". The rest of
    // the byte is padding, since a stored block's length starts on a byte boundary.
    zlib += static_cast<char>(at + n >= rows.size() ? 1 : 0);
    // The length and its one's complement, both low byte first. For 200 bytes this writes C8 00 37
    // FF; a decoder rejects the block if the two do not match.
    zlib += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8),
             static_cast<char>(~n & 0xFF), static_cast<char>(~n >> 8 & 0xFF)};
    zlib += rows.substr(at, n);
  }
  // Adler-32 covers the uncompressed rows, filter bytes included. The sums start at 1 and 0 and
  // are reduced modulo 65521, the largest prime below 65536, so both fit in 16 bits.
  std::uint32_t a = 1, b = 0;
  for (char c : rows) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = b << 16 | a;
  std::string ihdr;
  // PNG sizes and the zlib checksum are all 32-bit big-endian numbers, so one loop writes the
  // three. The first two go to the header and the last ends the zlib stream.
  for (std::uint32_t v : {width, height, adler}) {
    std::string word;
    for (int shift = 24; shift >= 0; shift -= 8) word += static_cast<char>(v >> shift);
    // The checksum is told from the sizes by its value, so width and height must differ from it.
    // They do for the 8 x 8 images made here: 72 zero bytes, for instance, give a = 1 and b = 72,
    // a value far above 8.
    if (v == adler) {
      zlib += word;
    } else {
      ihdr += word;
    }
  }
  // The last five of IHDR's 13 bytes: bit depth 8, the colour type, then zeros for compression,
  // filter method and no interlacing.
  ihdr += {'\x08', static_cast<char>(colourType), '\0', '\0', '\0'};
  std::string png(png_file::kSignature, 8);
  png_file::AppendChunk(&png, "IHDR", ihdr);
  // An indexed PNG must have its palette before the pixel data. These 16 entries are all the grey
  // 0x40, a value that the test of undecoded palette files looks for.
  if (colourType == 3) png_file::AppendChunk(&png, "PLTE", std::string(3 * 16, '\x40'));
  png_file::AppendChunk(&png, "IDAT", zlib);
  png_file::AppendChunk(&png, "IEND", "");
  return png;
}

// A well-formed PNG of colour type 2, so that a refusal can only be about the colour type.
std::string RgbPng() { return RawPng(8, 8, 2); }

// `png` as a greyscale PNG of `depth` bits: its indices are the grey levels.
std::string GreyPng(const IndexedPng& png, int depth) {
  // Starts from the indexed encoding and swaps the header, which works because indices and grey
  // levels are packed into bits the same way. The palette of `png` is dropped, so the greys that
  // Image chose have no effect on the result.
  const std::string indexed = Png(png, {depth});
  // The header's data starts after 8 signature bytes, 4 of length and 4 of chunk type, and is 13
  // bytes long.
  std::string ihdr = indexed.substr(16, 13);
  ihdr[9] = 0;  // colour type
  std::string grey(png_file::kSignature, 8);
  // The chunk is built anew rather than patched in place, because its checksum covers the colour
  // type that has just changed.
  png_file::AppendChunk(&grey, "IHDR", ihdr);
  // Signature and IHDR take 33 bytes; PLTE takes 12 for length, type and checksum plus 3 per
  // colour. With 16 colours the copy starts at 33 + 12 + 48 = 93. This needs PLTE to follow IHDR
  // directly in the encoder's output.
  return grey + indexed.substr(33 + 12 + 3 * png.palette.size());  // past PLTE
}

// An indexed-colour PNG whose header claims `width` x `height` pixels and
// whose pixel data is that of one 8 x 8 image.
std::string HeaderClaiming(std::uint32_t width, std::uint32_t height) {
  const std::string small = RawPng(8, 8, 3, '\0');
  std::string ihdr = small.substr(16, 13);
  for (int i = 0; i < 4; ++i) {
    // Both sizes are written most significant byte first, width at offset 0 and height at offset
    // 4. A width of 67108864 becomes 04 00 00 00.
    ihdr[i] = static_cast<char>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  std::string png(png_file::kSignature, 8);
  png_file::AppendChunk(&png, "IHDR", ihdr);
  // Everything after the first 33 bytes (palette, pixel data, end chunk) is reused unchanged. The
  // new header has its own correct checksum, so the file is wrong in its claimed size and not in
  // its header's integrity.
  return png + small.substr(33);
}

// A string literal passed here ends at its first zero byte. Patterns that contain zero bytes must
// come as a std::string of known length, as CellAt does for column or row 0.
std::string Repeat(const std::string& bytes, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += bytes;
  return out;
}

// Reads a picture back from the test's directory. If decoding fails, the test is marked failed
// with the file's name and the reason, and the caller receives whatever was decoded so far.
IndexedPng ReadPicture(const TempDir& dir, const std::string& name) {
  IndexedPng png;
  std::string why;
  EXPECT_TRUE(png_file::Decode(dir.Read(name), &png, &why)) << name << ": " << why;
  return png;
}

// Text for assertion messages: a failed run shows its exit status and what it wrote to standard
// error.
std::string Describe(const ProgramRun& run) {
  return "exit " + std::to_string(run.exitStatus) + ", stderr: " + run.err;
}

// Varied indices 0-15 that line up with no cell.
int Scrambled(std::size_t x, std::size_t y) {
  // Pixel (1, 1) is 7 + 13 + 1 = 21, so index 5. One cell to the right adds 56 + 8y, which is 8
  // modulo 16 in even rows, so cells next to each other differ and swapping them shows.
  return static_cast<int>((x * 7 + y * 13 + x * y) % 16);
}

// The pixel is the number of its cell's column (left half) and row (right
// half) in the sheet, so every cell shows where it came from.
int CellColumnAndRow(std::size_t x, std::size_t y) {
  return static_cast<int>(x % 8 < 4 ? x / 8 : y / 8);
}
// The 32 bytes expected for one cell of a CellColumnAndRow sheet. A byte holds two 4-bit pixels,
// and multiplying by 0x11 puts the number in both halves: column 3, row 2 gives eight rows of 33
// 33 22 22. Column and row must be at most 15.
std::string CellAt(int column, int row) {
  const char c = static_cast<char>(column * 0x11);
  const char r = static_cast<char>(row * 0x11);
  return Repeat(std::string{c, c, r, r}, 8);
}

TEST(Png2Cells, PngsIntoCells) {
  // Eight bytes are two pixel rows, 0 1 0 1 ... and then 1 0 1 0 ..., as (x + y) % 2 gives them;
  // four repeats fill the 8 rows of a cell.
  const std::string checker = Repeat("\x01\x01\x01\x01\x10\x10\x10\x10", 4);
  const std::string counting = Repeat("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 4);
  // The cell that starts at x = 8 in a 16-pixel-wide counting image: its first row holds 8 to 15
  // and its second wraps round to 0 to 7. The cells below repeat the upper two, because 8 rows add
  // 64, a multiple of 16.
  const std::string countingLate = Repeat("\x89\xAB\xCD\xEF\x01\x23\x45\x67", 4);
  const PixelFn count = [](std::size_t x, std::size_t y) { return (x + 8 * y) % 16; };
  std::string sprites;
  // The 64 x 32 sheet holds two sprites of 4 x 4 cells. The expected file has the 16 cells of the
  // left sprite row by row, then those of the right one, whose first cell is column 4, row 0.
  for (int sprite = 0; sprite < 2; ++sprite) {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        sprites += CellAt(4 * sprite + column, row);
      }
    }
  }
  // Without --sprites the same sheet is read straight across its 8 columns, so column 4 of the top
  // row follows column 3 directly.
  std::string readingOrder;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 8; ++column) readingOrder += CellAt(column, row);
  }
  const struct {
    const char* name;
    std::string png;
    bool sprites;
    std::string cells;
  } cases[] = {
      {"bit depth 1",
       Png(Image(8, 8, 2, [](std::size_t x, std::size_t y) { return (x + y) % 2; }), {1}),
       false, checker},
      {"bit depth 2",
       Png(Image(16, 8, 4, [](std::size_t x, std::size_t) { return x % 4; }), {2}),
       false, Repeat("\x01\x23\x01\x23", 16)},
      {"bit depth 4", Png(Image(8, 8, 16, count), {4}), false, counting},
      {"bit depth 8", Png(Image(8, 8, 256, count), {8}), false, counting},
      {"interlaced", Png(Image(16, 16, 16, count), {4, true}), false,
       counting + countingLate + counting + countingLate},
      {"repeated colours: indices kept",
       Png(Image(8, 8, 16, [](std::size_t, std::size_t) { return 5; }, true)),
       false, std::string(32, '\x55')},
      {"cells in reading order", Png(Image(64, 32, 16, CellColumnAndRow)), false,
       readingOrder},
      {"sprites", Png(Image(64, 32, 16, CellColumnAndRow)), true, sprites},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("in.png", c.png);
    std::vector<std::string> args = {"in.png", "out.bin"};
    if (c.sprites) args.insert(args.begin(), "--sprites");
    const ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, args);
    ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << Describe(run);
    // Joining the two streams checks both at once: a successful conversion prints nothing.
    EXPECT_EQ(run.out + run.err, "") << c.name;
    EXPECT_EQ(dir.Read("out.bin"), c.cells) << c.name;
    // Comparing the whole directory listing also catches a temporary file left behind, not just a
    // missing output.
    EXPECT_EQ(dir.Entries(), (Files{"in.png", "out.bin"})) << c.name;
  }
}

TEST(Png2Cells, BadPngsAreOneLineAndLeaveNoOutput) {
  const PixelFn zero = [](std::size_t, std::size_t) { return 0; };
  IndexedPng badIndex = Image(8, 8, 256, zero);
  // Two pixels break the limit, (3, 5) with 16 and (1, 6) with 200; the message must name the
  // first in reading order. The image uses three colours (0, 16 and 200), so the advice is to
  // reorder the palette, whereas the 20-colour image below is told to reduce its colours.
  badIndex.image.pixels[5 * 8 + 3] = 16;
  badIndex.image.pixels[6 * 8 + 1] = 200;
  // The canvas advice rounds each side up to the next multiple: 20 x 12 becomes 24 x 16, and 48 x
  // 32 becomes 64 x 32 for sprites. The PNG cut to 50 bytes ends 17 bytes past signature and
  // header, which is inside the 48 colour bytes of its PLTE chunk.
  const struct {
    std::string png;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {RgbPng(), {"in.png", "out.bin"},
       "png2cells: in.png: is an RGB PNG, not indexed-colour: save it as indexed "
       "colour (a palette) of at most 16 colours, the ones it uses first\n"},
      {Png(badIndex), {"in.png", "out.bin"},
       "png2cells: in.png: pixel (3, 5) is index 16, allowed 0-15: the image uses "
       "3 colours; put the colours it uses first in the palette (indices 0-15)\n"},
      {Png(Image(8, 8, 20, [](std::size_t x, std::size_t y) { return (x + 8 * y) % 20; })),
       {"in.png", "out.bin"},
       "png2cells: in.png: pixel (0, 2) is index 16, allowed 0-15: the image uses "
       "20 colours; reduce it to at most 16 colours\n"},
      {Png(Image(12, 8, 16, zero)), {"in.png", "out.bin"},
       "png2cells: in.png: is 12x8 pixels, width and height must be multiples of 8: "
       "enlarge the canvas to 16 x 8\n"},
      {Png(Image(48, 32, 16, zero)), {"--sprites", "in.png", "out.bin"},
       "png2cells: in.png: is 48x32 pixels, width and height must be multiples "
       "of 32 for sprites: enlarge the canvas to 64 x 32\n"},
      {Png(Image(20, 12, 16, zero)), {"in.png", "out.bin"},
       "png2cells: in.png: is 20x12 pixels, width and height must be multiples of 8: "
       "enlarge the canvas to 24 x 16\n"},
      {RawPng(8, 8, 0), {"in.png", "out.bin"},
       "png2cells: in.png: is an 8-bit greyscale PNG, not indexed-colour: save it as "
       "indexed colour (a palette) of at most 16 colours, the ones it uses first, "
       "or as greyscale of 4 bits or fewer\n"},
      {"GIF89a", {"in.png", "out.bin"}, "png2cells: in.png: is not a PNG file\n"},
      {Png(Image(8, 8, 16, zero)).substr(0, 50), {"in.png", "out.bin"},
       "png2cells: in.png: is damaged: it ends in the middle of its PLTE chunk "
       "(the file was cut short)\n"},
      {"", {"in.png", "out.bin"}, "png2cells: in.png: is empty (0 bytes), not a PNG file\n"},
      // A greyscale file whose pixel data's checksum is wrong.
      {[] {
         std::string png = RawPng(8, 8, 0);
         // The closing IEND chunk is 12 bytes, so this is the last byte of the IDAT checksum.
         // Without the flipped bit this file gets the message about 8-bit greyscale; with it,
         // damage must be reported instead.
         png[png.size() - 13] ^= 1;
         return png;
       }(),
       {"in.png", "out.bin"},
       "png2cells: in.png: is damaged: the checksum of its IDAT chunk is wrong\n"},
      // The size is judged from the header, before the pixel data (here far
      // too short for it) is decompressed.
      {HeaderClaiming(67108864, 1), {"in.png", "out.bin"},
       "png2cells: in.png: is 67108864x1 pixels, width and height must be "
       "multiples of 8: enlarge the canvas to 67108864 x 8\n"},
      {HeaderClaiming(64, 40), {"--sprites", "in.png", "out.bin"},
       "png2cells: in.png: is 64x40 pixels, width and height must be multiples "
       "of 32 for sprites: enlarge the canvas to 64 x 64\n"},
      {"", {"missing.png", "out.bin"},
       "png2cells: missing.png: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // in.png is written even for the case that names missing.png, so one expected listing serves
    // the whole table.
    dir.Write("in.png", c.png);
    const ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.error;
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), Files{"in.png"}) << c.error;
  }
}

TEST(SpriteTools, CellsDrawnBackGiveTheOriginalIndices) {
  TempDir dir;
  const IndexedPng sheet = Image(40, 24, 16, Scrambled);
  // Written at 8 bits and interlaced, so the way into cells also covers unpacking to a different
  // depth and the reordering of interlaced rows.
  dir.Write("sheet.png", Png(sheet, {8, true}));
  ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, {"sheet.png", "sheet.bin"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  // A cell file carries neither width nor colours. The 5 restores the 40-pixel width (5 cells of
  // 8), and --palette supplies the sheet's own colours, without which the palette comparison below
  // would fail.
  run = RunIn(dir.path(), CELLS2PNG_EXE,
              {"--palette", "sheet.png", "sheet.bin", "back.png", "5"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  EXPECT_EQ(run.out + run.err, "");
  const IndexedPng back = ReadPicture(dir, "back.png");
  EXPECT_EQ(back.image.width, 40u);
  EXPECT_EQ(back.image.height, 24u);
  EXPECT_EQ(back.image.pixels, sheet.image.pixels);
  EXPECT_EQ(back.palette, sheet.palette);
}

TEST(SpriteTools, SpritesTransposedAndDrawnGiveTheSheetBack) {
  TempDir dir;
  // Three sprites across and two down: 6 sprites of 16 cells, 96 cells in all.
  const IndexedPng sheet = Image(96, 64, 16, Scrambled);
  dir.Write("sheet.png", Png(sheet));
  // The steps must run in this order, as the second and third read the file that the step before
  // them wrote. The transposing step puts the cells into the order that cells2png --sprites
  // expects.
  for (const auto& [program, args] :
       std::vector<std::pair<const char*, std::vector<std::string>>>{
           {PNG2CELLS_EXE, {"--sprites", "sheet.png", "cells.bin"}},
           {CELLTRANSPOSE_EXE, {"cells.bin", "sprites.bin"}},
           {CELLS2PNG_EXE, {"--sprites", "sprites.bin", "back.png", "3"}}}) {
    const ProgramRun run = RunIn(dir.path(), program, args);
    // A fatal check, because later steps would otherwise fail for want of their input and hide the
    // real cause.
    ASSERT_EQ(run.exitStatus, 0) << program << ": " << Describe(run);
  }
  const IndexedPng back = ReadPicture(dir, "back.png");
  EXPECT_EQ(back.image.width, 96u);
  EXPECT_EQ(back.image.height, 64u);
  EXPECT_EQ(back.image.pixels, sheet.image.pixels);
  // Drawn in reading order, the transposed cells are visibly not the sheet.
  const ProgramRun run =
      RunIn(dir.path(), CELLS2PNG_EXE, {"sprites.bin", "shuffled.png", "12"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  // Twelve cells to the row give 96 x 64 again, the size of the sheet, so the pixels differ by
  // their order and not merely by their number.
  EXPECT_NE(ReadPicture(dir, "shuffled.png").image.pixels, sheet.image.pixels);
}

TEST(Cells2Png, RowsGridAndColours) {
  TempDir dir;
  // 17 whole cells of 32 bytes and one byte more, 545 in total. The extra byte starts an 18th cell
  // with the pixels 2 and 3.
  dir.Write("cells.bin", std::string(17 * 32, '\x11') + "\x23");
  dir.Write("three.png",
            Png(Image(8, 8, 3, [](std::size_t x, std::size_t) { return x % 3; })));
  // Grid lines are one pixel wide and lie between cells, not round the outside: 6 cells take 6 * 9
  // - 1 = 53 pixels. They also divide the cells inside a sprite, so a single sprite is 4 * 9 - 1 =
  // 35 wide. Scaling enlarges the lines too, and the grid adds a 17th colour. A row length of 20
  // is cut to the 18 cells there are.
  const struct {
    std::vector<std::string> args;
    std::size_t width, height, colours;
  } cases[] = {
      {{"cells.bin", "out.png"}, 16 * 8, 2 * 8, 16},            // 16 to a row
      {{"cells.bin", "out.png", "6"}, 6 * 8, 3 * 8, 16},
      {{"--grid", "cells.bin", "out.png", "6"}, 6 * 9 - 1, 3 * 9 - 1, 17},
      {{"--sprites", "cells.bin", "out.png"}, 2 * 32, 32, 16},  // 8 to a row
      {{"--sprites", "--grid", "cells.bin", "out.png", "1"}, 35, 2 * 36 - 1, 17},
      {{"--scale", "3", "cells.bin", "out.png", "6"}, 6 * 8 * 3, 3 * 8 * 3, 16},
      {{"--grid", "--scale", "16", "cells.bin", "out.png", "1"}, 8 * 16,
       (18 * 9 - 1) * 16, 17},
      {{"--palette", "three.png", "cells.bin", "out.png", "20"}, 18 * 8, 8, 16},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, c.args);
    ASSERT_EQ(run.exitStatus, 0) << c.args[0] << ": " << Describe(run);
    // The started 18th cell is drawn padded, with a warning.
    EXPECT_EQ(run.err,
              "cells2png: cells.bin: warning: 545 bytes are not whole 32-byte "
              "cells; the last cell is drawn padded with index 0\n");
    const IndexedPng picture = ReadPicture(dir, "out.png");
    EXPECT_EQ(picture.image.width, c.width) << c.args[0];
    EXPECT_EQ(picture.image.height, c.height) << c.args[0];
    EXPECT_EQ(picture.palette.size(), c.colours) << c.args[0];
  }
  // With 18 cells to the row, the started 18th cell is drawn: 2 then 3.
  const IndexedPng last = ReadPicture(dir, "out.png");
  EXPECT_EQ(last.image.pixels[17 * 8], 2);
  EXPECT_EQ(last.image.pixels[17 * 8 + 1], 3);
  EXPECT_EQ(last.image.pixels[17 * 8 + 2], 0);
  // The palette's three colours, then the built-in ones.
  const IndexedPng three = ReadPicture(dir, "three.png");
  EXPECT_EQ(std::vector<cell_image::Rgb>(last.palette.begin(), last.palette.begin() + 3),
            three.palette);
  // Missing entries are filled by position: colour 3 is the built-in colour 3, not the built-in
  // colour 0. Taking begin and end from two calls relies on BuiltInPalette() giving the same
  // object both times.
  EXPECT_EQ(std::vector<cell_image::Rgb>(last.palette.begin() + 3, last.palette.end()),
            std::vector<cell_image::Rgb>(cell_image::BuiltInPalette().begin() + 3,
                                         cell_image::BuiltInPalette().end()));
}

TEST(SpriteTools, CommandLineAndInputErrors) {
  const std::string png2cellsUsage =
      "usage: png2cells [--sprites] [--palette-out FILE] IN.png OUT.bin\n";
  const std::string cells2pngUsage =
      "usage: cells2png [--sprites] [--grid] [--grid-colour RRGGBB] [--palette "
      "FILE.png] [--scale N] IN.bin OUT.png [PER_ROW]\n";
  // Exit status 2 stands for a command line of the wrong form: wrong operand count, unknown
  // option, a missing or unwanted value. Status 1 stands for a well-formed line whose value or
  // input file is refused, such as a scale of 17 or an empty cell file.
  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string error;
  } cases[] = {
      {PNG2CELLS_EXE, {}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"in.png"}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"in.png", "out.bin", "x"}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"--grid", "in.png", "out.bin"}, 2,
       "png2cells: --grid: unknown option (png2cells --help lists the options)\n"},
      {PNG2CELLS_EXE, {"--sprite", "in.png", "out.bin"}, 2,
       "png2cells: --sprite: unknown option (png2cells --help lists the options)\n"},
      {PNG2CELLS_EXE, {"--sprites=yes", "in.png", "out.bin"}, 2,
       "png2cells: --sprites=yes: takes no value: write --sprites alone\n"},
      {CELLS2PNG_EXE, {"cells.bin", "--grid=", "out.png"}, 2,
       "cells2png: --grid=: takes no value: write --grid alone\n"},
      {CELLS2PNG_EXE, {"--scale=17", "cells.bin", "out.png"}, 1,
       "cells2png: --scale: \"17\" is not a whole number from 1 to 16\n"},
      {CELLS2PNG_EXE, {"cells.bin"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "4", "x"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"-x", "cells.bin", "out.png"}, 2,
       "cells2png: -x: unknown option (cells2png --help lists the options)\n"},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "--palette"}, 2,
       "cells2png: --palette: needs a file name after it\n"},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "0"}, 1,
       "cells2png: PER_ROW: \"0\" is not a whole number from 1 to 1024\n"},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "1025"}, 1,
       "cells2png: PER_ROW: \"1025\" is not a whole number from 1 to 1024\n"},
      {CELLS2PNG_EXE, {"--scale", "17", "cells.bin", "out.png"}, 1,
       "cells2png: --scale: \"17\" is not a whole number from 1 to 16\n"},
      {CELLS2PNG_EXE, {"--grid-colour", "pink", "cells.bin", "out.png"}, 1,
       "cells2png: --grid-colour: \"pink\" is not a colour RRGGBB (6 hexadecimal "
       "digits)\n"},
      {CELLS2PNG_EXE, {"empty.bin", "out.png"}, 1,
       "cells2png: empty.bin: is empty, there are no cells to draw\n"},
      {CELLS2PNG_EXE, {"missing.bin", "out.png"}, 1,
       "cells2png: missing.bin: cannot open: No such file or directory\n"},
      {CELLS2PNG_EXE, {"--palette", "rgb.png", "cells.bin", "out.png"}, 1,
       "cells2png: rgb.png: is an RGB PNG, not indexed-colour: save it as indexed "
       "colour (a palette) of at most 16 colours, the ones it uses first\n"},
      {CELLS2PNG_EXE, {"--palette", "cells.bin", "cells.bin", "out.png"}, 1,
       "cells2png: cells.bin: is not a PNG file\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // The full set of inputs is made for each case, so an error comes from the arguments under
    // test. The names missing.png and missing.bin are left out on purpose elsewhere; here
    // missing.bin must stay absent.
    dir.Write("in.png", Png(Image(8, 8, 16, Scrambled)));
    dir.Write("rgb.png", RgbPng());
    dir.Write("cells.bin", std::string(32, '\x12'));
    dir.Write("empty.bin", "");
    // The listing is taken before the run, so adding another input above needs no change to the
    // check below.
    const Files before = dir.Entries();
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.error;
    EXPECT_EQ(run.err, c.error);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.Entries(), before) << c.error;
  }
}

TEST(SpriteTools, OutputsReplaceOnlyOnSuccess) {
  TempDir dir;
  dir.Write("in.png", Png(Image(8, 8, 16, [](std::size_t, std::size_t) { return 1; })));
  dir.Write("bad.png", Png(Image(12, 8, 16, Scrambled)));
  dir.Write("out.bin", "earlier");
  dir.Write("out.png", "earlier");
  // One failure comes from the input's content and the other from an input that does not exist;
  // neither may touch the earlier output.
  EXPECT_EQ(RunIn(dir.path(), PNG2CELLS_EXE, {"bad.png", "out.bin"}).exitStatus, 1);
  EXPECT_EQ(RunIn(dir.path(), CELLS2PNG_EXE, {"missing.bin", "out.png"}).exitStatus, 1);
  EXPECT_EQ(dir.Read("out.bin"), "earlier");
  EXPECT_EQ(dir.Read("out.png"), "earlier");

  EXPECT_EQ(RunIn(dir.path(), PNG2CELLS_EXE, {"in.png", "out.bin"}).exitStatus, 0);
  // Uses the cells that the line before has just written, so these two runs must keep their order.
  EXPECT_EQ(RunIn(dir.path(), CELLS2PNG_EXE, {"out.bin", "out.png"}).exitStatus, 0);
  EXPECT_EQ(dir.Read("out.bin"), std::string(32, '\x11'));
  // One cell is fewer than a full row, so the picture is a single 8 x 8 cell with 64 pixels of
  // index 1.
  EXPECT_EQ(ReadPicture(dir, "out.png").image.pixels, std::vector<std::uint8_t>(64, 1));
  EXPECT_EQ(dir.Entries(), (Files{"bad.png", "in.png", "out.bin", "out.png"}));

  // An output that cannot be written is reported with its name.
  const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, {"out.bin", "no/out.png"});
  EXPECT_EQ(run.exitStatus, 1);
  // rfind with position 0 can match only at the start, which makes it a prefix test. The text
  // after the file name is not compared.
  EXPECT_EQ(run.err.rfind("cells2png: no/out.png: ", 0), 0u) << run.err;
  EXPECT_EQ(dir.Entries(), (Files{"bad.png", "in.png", "out.bin", "out.png"}));

  // The cells and the palette are written together or not at all: a
  // palette that cannot be written leaves the earlier cells as well.
  dir.Write("out.bin", "earlier");
  // out.bin itself could be written; the palette's directory does not exist. The run must
  // therefore notice the palette's failure before it replaces the cells.
  const ProgramRun both =
      RunIn(dir.path(), PNG2CELLS_EXE, {"--palette-out", "no/out.pal", "in.png", "out.bin"});
  EXPECT_EQ(both.exitStatus, 1);
  EXPECT_EQ(both.err.rfind("png2cells: no/out.pal: ", 0), 0u) << both.err;
  EXPECT_EQ(dir.Read("out.bin"), "earlier");
  EXPECT_EQ(dir.Entries(), (Files{"bad.png", "in.png", "out.bin", "out.png"}));
}

TEST(SpriteTools, HelpAndVersion) {
  const std::string version = std::string(" (Quavi asset tools) ") + QUAVI_VERSION + "\n";
  // The operands named in these cases do not exist in the empty directory, so a status of 0 shows
  // that --help and --version are answered without opening files, wherever they stand on the line.
  const struct {
    const char* program;
    std::vector<std::string> args;
    std::string out;  // the whole of it, or the start of the help
    std::vector<std::string> options;
  } cases[] = {
      {PNG2CELLS_EXE, {"--version"}, "png2cells" + version, {}},
      {CELLS2PNG_EXE, {"a.bin", "--version"}, "cells2png" + version, {}},
      {PNG2CELLS_EXE, {"--help"}, "usage: png2cells [--sprites]",
       {"--sprites", "--palette-out", "--help", "--version"}},
      {CELLS2PNG_EXE, {"in.bin", "--help", "out.png"}, "usage: cells2png [--sprites]",
       {"--sprites", "--grid", "--grid-colour", "--palette", "--scale", "--help",
        "--version"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 0) << c.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.Entries(), Files{});
    // An empty option list marks a --version case, whose output is compared whole; help text is
    // checked by its start and by its options.
    if (c.options.empty()) {
      EXPECT_EQ(run.out, c.out);
      continue;
    }
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    for (const std::string& option : c.options) {
      // The line break, two spaces and trailing space require the option to have its own entry in
      // the list. Otherwise --grid would be found inside --grid-colour, or in the usage line at
      // the top.
      EXPECT_NE(run.out.find("\n  " + option + " "), std::string::npos) << option;
    }
    EXPECT_NE(run.out.find("- for standard input or output"), std::string::npos);
  }
}

// An output that is an input by another name, or the picture where the cells
// should be, is refused before anything is read or written.
TEST(SpriteTools, SlipsThatWouldDestroyArtAreRefused) {
  TempDir dir;
  const std::string hero = Png(Image(32, 32, 16, Scrambled));
  const std::string cells(16 * 32, '\x21');
  dir.Write("hero.png", hero);
  dir.Write("hero.bin", cells);
  std::error_code linkError;
  // With an error_code argument this reports failure instead of throwing. On a file system without
  // hard links the test goes on and leaves out the case that needs one.
  std::filesystem::create_hard_link(dir.path() / "hero.png", dir.path() / "also.png",
                                    linkError);
  const std::string same = ", which writing it would destroy: name another output file\n";
  // A named type, unlike the tables of other tests, because the hard-link case is added to the
  // vector at run time.
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string error;
  };
  std::vector<Case> cases = {
      {PNG2CELLS_EXE, {"hero.png", "hero.png"},
       "png2cells: hero.png: is the same file as hero.png" + same},
      {PNG2CELLS_EXE, {"hero.png", "./hero.png"},
       "png2cells: ./hero.png: is the same file as hero.png" + same},
      {PNG2CELLS_EXE, {"--palette-out", "hero.png", "hero.png", "new.bin"},
       "png2cells: hero.png: is the same file as hero.png" + same},
      {PNG2CELLS_EXE, {"--palette-out", "new.bin", "hero.png", "new.bin"},
       "png2cells: new.bin: is the same file as new.bin" + same},
      {CELLS2PNG_EXE, {"--palette", "hero.png", "hero.bin", "hero.png"},
       "cells2png: hero.png: is the same file as hero.png" + same},
      {CELLS2PNG_EXE, {"hero.bin", "hero.bin"},
       "cells2png: hero.bin: is the same file as hero.bin" + same},
      {CELLS2PNG_EXE, {"hero.png", "hero.bin"},
       "cells2png: hero.png: starts with the PNG signature: it is a picture, not "
       "cells (cells2png reads IN.bin and writes OUT.png, in that order)\n"},
  };
  if (!linkError) {
    cases.push_back({PNG2CELLS_EXE, {"hero.png", "also.png"},
                     "png2cells: also.png: is the same file as hero.png" + same});
  }
  // Taken after the link attempt, so also.png is counted exactly when it was created.
  const Files before = dir.Entries();
  for (const Case& c : cases) {
    const ProgramRun run = RunIn(dir.path(), c.program, c.args);
    EXPECT_EQ(run.exitStatus, 1) << c.error;
    EXPECT_EQ(run.err, c.error);
    // The cases share one directory, so the contents are checked after each run; a case that
    // damaged an input would be caught here, before the next one uses it.
    EXPECT_EQ(dir.Read("hero.png"), hero) << c.error;
    EXPECT_EQ(dir.Read("hero.bin"), cells) << c.error;
    EXPECT_EQ(dir.Entries(), before) << c.error;
  }
}

TEST(Png2Cells, PaletteOutIsSixteenColourRamWords) {
  TempDir dir;
  IndexedPng png = Image(8, 8, 3, [](std::size_t x, std::size_t) { return x % 3; });
  png.palette = {{255, 0, 0}, {0, 255, 0}, {0x20, 0x40, 0xE0}};
  dir.Write("in.png", Png(png));
  // A colour becomes a big-endian word with blue, green and red in its last three hex digits, each
  // the top 3 bits of the level, doubled. For 20 40 E0 these are 1, 2 and 7, which gives 2, 4 and
  // E, so the word is 0E42. The length 6 is needed because the literal contains zero bytes, and
  // the 13 unused colours are written as zero.
  const std::string words =
      std::string("\x00\x0E\x00\xE0\x0E\x42", 6) + std::string(13 * 2, '\0');
  ProgramRun run =
      RunIn(dir.path(), PNG2CELLS_EXE, {"--palette-out", "in.pal", "in.png", "in.bin"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  EXPECT_EQ(dir.Read("in.pal"), words);
  // To standard output, with the image from standard input.
  run = RunIn(dir.path(), PNG2CELLS_EXE, {"--palette-out", "-", "-", "out.bin"},
              dir.Read("in.png"));
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  // The palette must be the sole content of standard output, with no message mixed in, for it to
  // be usable in a pipe.
  EXPECT_EQ(run.out, words);
  EXPECT_EQ(dir.Read("out.bin"), dir.Read("in.bin"));
}

TEST(SpriteTools, StandardInputAndOutput) {
  TempDir dir;
  const IndexedPng sheet = Image(16, 8, 16, Scrambled);
  dir.Write("sheet.png", Png(sheet));
  ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, {"-", "-"}, dir.Read("sheet.png"));
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  ASSERT_EQ(run.out.size(), 64u);
  // Copied because `run` is overwritten by the next program's result.
  const std::string cells = run.out;
  run = RunIn(dir.path(), CELLS2PNG_EXE, {"-", "-"}, cells);
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  IndexedPng back;
  std::string why;
  ASSERT_TRUE(png_file::Decode(run.out, &back, &why)) << why;
  // Two cells are fewer than the default row length, so they come back side by side as the
  // original 16 x 8 picture without a PER_ROW.
  EXPECT_EQ(back.image.pixels, sheet.image.pixels);
  // Also shows that "-" was not taken as the name of a file to create.
  EXPECT_EQ(dir.Entries(), Files{"sheet.png"});
}

TEST(Cells2Png, GridColourAndTransparencyOfThePalette) {
  TempDir dir;
  // A sprite palette: index 0 magenta and transparent.
  IndexedPng source = Image(8, 8, 16, Scrambled);
  source.palette[0] = {255, 0, 255};
  // One alpha value for 16 colours: a PNG may list fewer than the palette has, and the rest count
  // as opaque.
  source.alpha = {0};
  dir.Write("source.png", Png(source));
  dir.Write("cells.bin", std::string(4 * 32, '\x01'));
  const cell_image::Rgb magenta{255, 0, 255};
  // The grid is magenta by default. The source palette already contains magenta, so green is
  // expected there to keep the lines visible, and a colour given by --grid-colour takes precedence
  // over both.
  for (const auto& [args, grid] :
       std::vector<std::pair<std::vector<std::string>, cell_image::Rgb>>{
           {{"--grid", "--palette", "source.png", "cells.bin", "out.png"}, {0, 255, 0}},
           {{"--grid", "cells.bin", "out.png"}, magenta},
           {{"--grid-colour", "#102030", "--grid", "--palette", "source.png",
             "cells.bin", "out.png"},
            {0x10, 0x20, 0x30}}}) {
    const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, args);
    ASSERT_EQ(run.exitStatus, 0) << Describe(run);
    const IndexedPng picture = ReadPicture(dir, "out.png");
    ASSERT_EQ(picture.palette.size(), 17u);
    EXPECT_EQ(picture.palette[16], grid) << args[1];
    // The first cell covers pixels 0 to 7 of the top row, so pixel 8 is the first grid line.
    EXPECT_EQ(picture.image.pixels[8], cell_image::kGridIndex);
    const bool withPalette =
        std::find(args.begin(), args.end(), "source.png") != args.end();
    // Transparency is carried over from the palette file; with the built-in colours the picture
    // has none.
    EXPECT_EQ(picture.alpha, withPalette ? std::vector<std::uint8_t>{0}
                                         : std::vector<std::uint8_t>{})
        << args[1];
  }
}

// Only the palette file's chunks are read: its pixel data may be anything.
TEST(Cells2Png, ThePaletteFilesPixelsAreNotDecoded) {
  TempDir dir;
  // The header claims 67108864 x 2 pixels but the data holds 8 x 8, so decoding the pixels could
  // not succeed.
  dir.Write("big.png", HeaderClaiming(67108864, 2));
  dir.Write("cells.bin", std::string(32, '\x01'));
  const ProgramRun run =
      RunIn(dir.path(), CELLS2PNG_EXE, {"--palette", "big.png", "cells.bin", "out.png"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  // 0x40 is the grey that RawPng puts in its palette, which shows that the colours were really
  // taken from this file.
  EXPECT_EQ(ReadPicture(dir, "out.png").palette[1], (cell_image::Rgb{0x40, 0x40, 0x40}));
}

TEST(Cells2Png, PictureSizesAreCheckedFirst) {
  TempDir dir;
  // A million rows at most, the figure to change named past them.
  dir.Write("tall.bin", std::string(125000 * 32, '\x12'));
  ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, {"tall.bin", "tall.png", "1"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  const IndexedPng tall = ReadPicture(dir, "tall.png");
  EXPECT_EQ(tall.image.width, 8u);
  EXPECT_EQ(tall.image.height, 1000000u);

  dir.Write("taller.bin", std::string(125001 * 32, '\x12'));
  // 16385 cells at 16 to the row need 1025 rows. At scale 16 that is 2048 x 131200 pixels: both
  // sides are within the limit, but the area of 268697600 exceeds 268435456. Scale 15 gives 1920 x
  // 123000, which fits.
  dir.Write("many.bin", std::string(16385 * 32, '\x12'));
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"taller.bin", "taller.png", "1"},
       "cells2png: taller.bin: would be drawn as 8x1000008 pixels, more than the "
       "1000000 pixels a side this tool draws (most PNG readers take no more): "
       "give a PER_ROW of at least 2\n"},
      {{"--scale", "16", "many.bin", "many.png"},
       "cells2png: many.bin: would be drawn as 2048x131200 pixels, more than the "
       "268435456 pixels this tool draws: give a --scale of at most 15\n"},
  };
  for (const auto& c : cases) {
    run = RunIn(dir.path(), CELLS2PNG_EXE, c.args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.error);
  }
  // tall.png is the one picture made; the refused runs leave nothing.
  EXPECT_EQ(dir.Entries(), (Files{"many.bin", "tall.bin", "tall.png", "taller.bin"}));
}

// Option values after '=' as with getopt_long, --grid-color for
// --grid-colour, and a grid colour that asks for the grid.
TEST(SpriteTools, OptionValuesAfterEqualsAndTheGridColour) {
  TempDir dir;
  dir.Write("cells.bin", std::string(3 * 32, '\x12'));
  dir.Write("three.png",
            Png(Image(8, 8, 3, [](std::size_t x, std::size_t) { return x % 3; })));
  const std::vector<std::string> operands = {"cells.bin", "out.png", "2"};
  // Different spellings of one request. The last three leave out --grid, and still match because
  // giving a grid colour turns the grid on; the leading # is optional.
  const std::vector<std::vector<std::string>> forms = {
      {"--grid", "--grid-colour", "102030", "--scale", "3", "--palette", "three.png"},
      {"--grid", "--grid-colour=102030", "--scale=3", "--palette=three.png"},
      {"--grid-color", "102030", "--scale", "3", "--palette", "three.png"},
      {"--palette=three.png", "--grid-color=#102030", "--scale=3"},
      {"--scale=3", "--grid-colour", "#102030", "--palette", "three.png"},
  };
  std::string first;
  // A copy, because the operands are appended to it.
  for (std::vector<std::string> args : forms) {
    const std::string form = args[0] + " " + args[1];
    args.insert(args.end(), operands.begin(), operands.end());
    const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, args);
    ASSERT_EQ(run.exitStatus, 0) << form << ": " << Describe(run);
    // The first form's picture becomes the reference, and the others must equal it byte for byte.
    // The checks after the loop then hold for all five.
    if (first.empty()) first = dir.Read("out.png");
    EXPECT_EQ(dir.Read("out.png"), first) << form;
  }
  const IndexedPng picture = ReadPicture(dir, "out.png");
  // Three cells at two to the row fill a 2 x 2 arrangement: 2 * 9 - 1 = 17 pixels a side, times
  // the scale of 3, is 51.
  EXPECT_EQ(picture.image.width, (2 * 9 - 1) * 3u);
  EXPECT_EQ(picture.image.height, (2 * 9 - 1) * 3u);
  ASSERT_EQ(picture.palette.size(), 17u);
  EXPECT_EQ(picture.palette[16], (cell_image::Rgb{0x10, 0x20, 0x30}));
  // At scale 3 the first cell covers pixels 0 to 23, so the grid line starts at 24.
  EXPECT_EQ(picture.image.pixels[8 * 3], cell_image::kGridIndex);

  dir.Write("in.png", Png(Image(32, 32, 16, Scrambled)));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--sprites", "--palette-out", "spaced.pal", "in.png", "spaced.bin"},
           {"--palette-out=joined.pal", "in.png", "--sprites", "joined.bin"}}) {
    const ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, args);
    ASSERT_EQ(run.exitStatus, 0) << args[0] << ": " << Describe(run);
  }
  // Sixteen colours of two bytes each. Checking the size first keeps two equally empty files from
  // passing the comparison below.
  EXPECT_EQ(dir.Read("joined.pal").size(), 32u);
  EXPECT_EQ(dir.Read("joined.pal"), dir.Read("spaced.pal"));
  EXPECT_EQ(dir.Read("joined.bin"), dir.Read("spaced.bin"));
}

// A greyscale PNG of 1, 2 or 4 bits is an indexed one whose palette is its
// grey levels: each pixel's level is its index.
TEST(SpriteTools, GreyscaleOfFewBitsIsReadAsIndexed) {
  TempDir dir;
  const PixelFn count = [](std::size_t x, std::size_t y) { return (x + 8 * y) % 16; };
  const PixelFn checker = [](std::size_t x, std::size_t y) { return (x + y) % 2; };
  dir.Write("grey4.png", GreyPng(Image(8, 8, 16, count), 4));
  dir.Write("grey2.png",
            GreyPng(Image(16, 8, 4, [](std::size_t x, std::size_t) { return x % 4; }), 2));
  dir.Write("grey1.png", GreyPng(Image(8, 8, 2, checker), 1));
  // The palette follows from the bit depth alone. Two bits give the levels 0, 85, 170 and 255,
  // whose top 3 bits are 0, 2, 5 and 7, written as the digits 0, 4, A and E. The lengths are
  // spelled out because the strings contain zero bytes.
  const struct {
    const char* png;
    std::string cells;
    std::string palette;
  } cases[] = {
      {"grey4.png", Repeat("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 4),
       // 0, 17, 34, ... 255: their top 3 bits 0, 0, 1, 1, ... 7, 7.
       std::string("\x00\x00\x00\x00\x02\x22\x02\x22\x04\x44\x04\x44\x06\x66"
                   "\x06\x66\x08\x88\x08\x88\x0A\xAA\x0A\xAA\x0C\xCC\x0C\xCC"
                   "\x0E\xEE\x0E\xEE",
                   32)},
      {"grey2.png", Repeat("\x01\x23\x01\x23", 16),
       std::string("\x00\x00\x04\x44\x0A\xAA\x0E\xEE", 8) + std::string(24, '\0')},
      {"grey1.png", Repeat("\x01\x01\x01\x01\x10\x10\x10\x10", 4),
       std::string("\x00\x00\x0E\xEE", 4) + std::string(28, '\0')},
  };
  for (const auto& c : cases) {
    const ProgramRun run =
        RunIn(dir.path(), PNG2CELLS_EXE, {"--palette-out", "out.pal", c.png, "out.bin"});
    ASSERT_EQ(run.exitStatus, 0) << c.png << ": " << Describe(run);
    EXPECT_EQ(run.out + run.err, "") << c.png;
    EXPECT_EQ(dir.Read("out.bin"), c.cells) << c.png;
    EXPECT_EQ(dir.Read("out.pal"), c.palette) << c.png;
  }
  // As the palette of a drawing, the grey levels are the colours.
  const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE,
                               {"--palette", "grey2.png", "out.bin", "out.png"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  // The cells drawn here are left from the last case of the loop; just the palette of the picture
  // matters.
  const IndexedPng picture = ReadPicture(dir, "out.png");
  EXPECT_EQ(std::vector<cell_image::Rgb>(picture.palette.begin(), picture.palette.begin() + 4),
            (std::vector<cell_image::Rgb>{{0, 0, 0}, {85, 85, 85}, {170, 170, 170},
                                          {255, 255, 255}}));
  // grey2.png supplies four colours, 0 to 3, so entry 4 is the first to come from the built-in
  // palette.
  EXPECT_EQ(picture.palette[4], cell_image::BuiltInPalette()[4]);
}

// png2cells writes up to 32 MiB of cells (from an 8192 x 8192 image), and
// cells2png draws every such file, with the picture's size in bounds.
TEST(Cells2Png, ReadsAnyCellFilePng2CellsWrites) {
  TempDir dir;
  // An 8192 x 8192 image at two pixels to the byte is 33554432 bytes, or 1048576 cells. At 16 to
  // the row they make a picture of 128 x 524288, inside both the side and the area limit.
  const std::size_t most = std::size_t{32} << 20;
  dir.Write("most.bin", std::string(most, '\0'));
  ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, {"most.bin", "most.png"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
  EXPECT_EQ(run.err, "");
  png_file::PngHeader header;
  std::string why;
  // Reading the header is enough to check the size and spares decoding 67 million pixels.
  ASSERT_TRUE(png_file::ReadHeader(dir.Read("most.png"), &header, &why)) << why;
  EXPECT_EQ(header.width, 16u * 8);
  EXPECT_EQ(header.height, most / 32 / 16 * 8);

  // One byte too many is refused outright for its length, not drawn with a padded last cell as a
  // shorter file with a started cell would be.
  dir.Write("more.bin", std::string(most + 1, '\0'));
  run = RunIn(dir.path(), CELLS2PNG_EXE, {"more.bin", "more.png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "cells2png: more.bin: is longer than 33554432 bytes, more than this tool reads\n");
  EXPECT_EQ(dir.Entries(), (Files{"more.bin", "most.bin", "most.png"}));
}

}  // namespace
