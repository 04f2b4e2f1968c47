// Black-box tests of png2cells and cells2png: PNGs made in the test, cells
// checked byte for byte, pictures read back index for index.
#include <gtest/gtest.h>
#include <png.h>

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
      png.image.pixels.push_back(static_cast<std::uint8_t>(pixel(x, y)));
    }
  }
  for (std::size_t i = 0; i < colours; ++i) {
    const auto level = static_cast<std::uint8_t>(same ? 40 : i * 255 / colours);
    png.palette.push_back({level, level, level});
  }
  return png;
}

std::string Png(const IndexedPng& png, EncodeOptions options = {}) {
  std::string bytes;
  EXPECT_EQ(png_file::Encode(png, options, &bytes), "");
  return bytes;
}

// An 8 x 8 RGB PNG, made with libpng's simplified interface.
std::string RgbPng() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 8;
  image.height = 8;
  image.format = PNG_FORMAT_RGB;
  const std::string pixels(8 * 8 * 3, '\x05');
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0,
                                        pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

std::string Repeat(const std::string& bytes, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += bytes;
  return out;
}

IndexedPng ReadPicture(const TempDir& dir, const std::string& name) {
  IndexedPng png;
  EXPECT_EQ(png_file::Decode(dir.Read(name), &png), "") << name;
  return png;
}

std::string Describe(const ProgramRun& run) {
  return "exit " + std::to_string(run.exitStatus) + ", stderr: " + run.err;
}

// Varied indices 0-15 that line up with no cell.
int Scrambled(std::size_t x, std::size_t y) {
  return static_cast<int>((x * 7 + y * 13 + x * y) % 16);
}

// The pixel is the number of its cell's column (left half) and row (right
// half) in the sheet, so every cell shows where it came from.
int CellColumnAndRow(std::size_t x, std::size_t y) {
  return static_cast<int>(x % 8 < 4 ? x / 8 : y / 8);
}
std::string CellAt(int column, int row) {
  const char c = static_cast<char>(column * 0x11);
  const char r = static_cast<char>(row * 0x11);
  return Repeat(std::string{c, c, r, r}, 8);
}

TEST(Png2Cells, PngsIntoCells) {
  const std::string checker = Repeat("\x01\x01\x01\x01\x10\x10\x10\x10", 4);
  const std::string counting = Repeat("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 4);
  const std::string countingLate = Repeat("\x89\xAB\xCD\xEF\x01\x23\x45\x67", 4);
  const PixelFn count = [](std::size_t x, std::size_t y) { return (x + 8 * y) % 16; };
  std::string sprites;
  for (int sprite = 0; sprite < 2; ++sprite) {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        sprites += CellAt(4 * sprite + column, row);
      }
    }
  }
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
    EXPECT_EQ(run.out + run.err, "") << c.name;
    EXPECT_EQ(dir.Read("out.bin"), c.cells) << c.name;
    EXPECT_EQ(dir.Entries(), (Files{"in.png", "out.bin"})) << c.name;
  }
}

TEST(Png2Cells, BadPngsAreOneLineAndLeaveNoOutput) {
  const PixelFn zero = [](std::size_t, std::size_t) { return 0; };
  IndexedPng badIndex = Image(8, 8, 256, zero);
  badIndex.image.pixels[5 * 8 + 3] = 16;
  badIndex.image.pixels[6 * 8 + 1] = 200;
  const struct {
    std::string png;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {RgbPng(), {"in.png", "out.bin"},
       "png2cells: in.png: is an RGB PNG, not indexed-colour\n"},
      {Png(badIndex), {"in.png", "out.bin"},
       "png2cells: in.png: pixel (3, 5) is index 16, allowed 0-15\n"},
      {Png(Image(12, 8, 16, zero)), {"in.png", "out.bin"},
       "png2cells: in.png: is 12x8 pixels, width and height must be multiples of 8\n"},
      {Png(Image(48, 32, 16, zero)), {"--sprites", "in.png", "out.bin"},
       "png2cells: in.png: is 48x32 pixels, width and height must be multiples "
       "of 32 for sprites\n"},
      {"GIF89a", {"in.png", "out.bin"}, "png2cells: in.png: is not a PNG file\n"},
      {Png(Image(8, 8, 16, zero)).substr(0, 50), {"in.png", "out.bin"},
       "png2cells: in.png: is not a valid PNG: the file ends early\n"},
      {"", {"missing.png", "out.bin"},
       "png2cells: missing.png: cannot open: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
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
  dir.Write("sheet.png", Png(sheet, {8, true}));
  ProgramRun run = RunIn(dir.path(), PNG2CELLS_EXE, {"sheet.png", "sheet.bin"});
  ASSERT_EQ(run.exitStatus, 0) << Describe(run);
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
  const IndexedPng sheet = Image(96, 64, 16, Scrambled);
  dir.Write("sheet.png", Png(sheet));
  for (const auto& [program, args] :
       std::vector<std::pair<const char*, std::vector<std::string>>>{
           {PNG2CELLS_EXE, {"--sprites", "sheet.png", "cells.bin"}},
           {CELLTRANSPOSE_EXE, {"cells.bin", "sprites.bin"}},
           {CELLS2PNG_EXE, {"--sprites", "sprites.bin", "back.png", "3"}}}) {
    const ProgramRun run = RunIn(dir.path(), program, args);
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
  EXPECT_NE(ReadPicture(dir, "shuffled.png").image.pixels, sheet.image.pixels);
}

TEST(Cells2Png, RowsGridAndColours) {
  TempDir dir;
  dir.Write("cells.bin", std::string(17 * 32, '\x11') + "\x23");
  dir.Write("three.png",
            Png(Image(8, 8, 3, [](std::size_t x, std::size_t) { return x % 3; })));
  const struct {
    std::vector<std::string> args;
    std::size_t width, height, colours;
  } cases[] = {
      {{"cells.bin", "out.png"}, 16 * 8, 2 * 8, 16},            // 16 to a row
      {{"cells.bin", "out.png", "6"}, 6 * 8, 3 * 8, 16},
      {{"--grid", "cells.bin", "out.png", "6"}, 6 * 9 - 1, 3 * 9 - 1, 17},
      {{"--sprites", "cells.bin", "out.png"}, 2 * 32, 32, 16},  // 8 to a row
      {{"--sprites", "--grid", "cells.bin", "out.png", "1"}, 35, 2 * 36 - 1, 17},
      {{"--palette", "three.png", "cells.bin", "out.png", "20"}, 18 * 8, 8, 16},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, c.args);
    ASSERT_EQ(run.exitStatus, 0) << c.args[0] << ": " << Describe(run);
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
  EXPECT_EQ(std::vector<cell_image::Rgb>(last.palette.begin() + 3, last.palette.end()),
            std::vector<cell_image::Rgb>(cell_image::BuiltInPalette().begin() + 3,
                                         cell_image::BuiltInPalette().end()));
}

TEST(SpriteTools, CommandLineAndInputErrors) {
  const std::string png2cellsUsage = "usage: png2cells [--sprites] IN.png OUT.bin\n";
  const std::string cells2pngUsage =
      "usage: cells2png [--sprites] [--grid] [--palette FILE.png] IN.bin OUT.png "
      "[PER_ROW]\n";
  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string error;
  } cases[] = {
      {PNG2CELLS_EXE, {}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"in.png"}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"in.png", "out.bin", "x"}, 2, png2cellsUsage},
      {PNG2CELLS_EXE, {"--grid", "in.png", "out.bin"}, 2, png2cellsUsage},
      {CELLS2PNG_EXE, {"cells.bin"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "4", "x"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"-x", "cells.bin", "out.png"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "--palette"}, 2, cells2pngUsage},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "0"}, 1,
       "cells2png: cells.bin: PER_ROW \"0\" is not a whole number from 1 to 1024\n"},
      {CELLS2PNG_EXE, {"cells.bin", "out.png", "1025"}, 1,
       "cells2png: cells.bin: PER_ROW \"1025\" is not a whole number from 1 to 1024\n"},
      {CELLS2PNG_EXE, {"empty.bin", "out.png"}, 1,
       "cells2png: empty.bin: is empty, there are no cells to draw\n"},
      {CELLS2PNG_EXE, {"missing.bin", "out.png"}, 1,
       "cells2png: missing.bin: cannot open: No such file or directory\n"},
      {CELLS2PNG_EXE, {"--palette", "rgb.png", "cells.bin", "out.png"}, 1,
       "cells2png: rgb.png: is an RGB PNG, not indexed-colour\n"},
      {CELLS2PNG_EXE, {"--palette", "cells.bin", "cells.bin", "out.png"}, 1,
       "cells2png: cells.bin: is not a PNG file\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("in.png", Png(Image(8, 8, 16, Scrambled)));
    dir.Write("rgb.png", RgbPng());
    dir.Write("cells.bin", std::string(32, '\x12'));
    dir.Write("empty.bin", "");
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
  EXPECT_EQ(RunIn(dir.path(), PNG2CELLS_EXE, {"bad.png", "out.bin"}).exitStatus, 1);
  EXPECT_EQ(RunIn(dir.path(), CELLS2PNG_EXE, {"missing.bin", "out.png"}).exitStatus, 1);
  EXPECT_EQ(dir.Read("out.bin"), "earlier");
  EXPECT_EQ(dir.Read("out.png"), "earlier");

  EXPECT_EQ(RunIn(dir.path(), PNG2CELLS_EXE, {"in.png", "out.bin"}).exitStatus, 0);
  EXPECT_EQ(RunIn(dir.path(), CELLS2PNG_EXE, {"out.bin", "out.png"}).exitStatus, 0);
  EXPECT_EQ(dir.Read("out.bin"), std::string(32, '\x11'));
  EXPECT_EQ(ReadPicture(dir, "out.png").image.pixels, std::vector<std::uint8_t>(64, 1));
  EXPECT_EQ(dir.Entries(), (Files{"bad.png", "in.png", "out.bin", "out.png"}));

  // An output that cannot be written is reported with its name.
  const ProgramRun run = RunIn(dir.path(), CELLS2PNG_EXE, {"out.bin", "no/out.png"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err.rfind("cells2png: no/out.png: ", 0), 0u) << run.err;
  EXPECT_EQ(dir.Entries(), (Files{"bad.png", "in.png", "out.bin", "out.png"}));
}

}  // namespace
