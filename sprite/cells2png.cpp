// cells2png [--sprites] [--grid] [--palette FILE.png] IN.bin OUT.png
// [PER_ROW]: draws a file of 4-bit cells as a picture, the cells in reading
// order or, with --sprites, as sprites of 4 x 4 cells that run down each
// column first.
#include <string>
#include <vector>

#include "cell_command_line.h"
#include "cell_image.h"
#include "messages.h"
#include "process.h"
#include "png_file.h"

namespace {

constexpr const char* kProgram = "cells2png";
constexpr std::size_t kMaxPerRow = 1024;
// 512 Ki cells: 32 Mi pixels, which still fits a picture that is read back.
constexpr std::uint64_t kMaxCellBytes = std::uint64_t{16} << 20;

int Fail(const std::string& file, const std::string& what) {
  common::ReportFailure(kProgram, {file, what});
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  cell_command_line::CommandLine line;
  if (!cell_command_line::Parse(argc, argv, true, &line) ||
      line.operands.size() < 2 || line.operands.size() > 3) {
    common::ReportUsage(
        "cells2png [--sprites] [--grid] [--palette FILE.png] IN.bin OUT.png "
        "[PER_ROW]");
    return 2;
  }
  const std::string& input = line.operands[0];
  const std::string& output = line.operands[1];
  cell_image::DrawOptions options;
  options.sprites = line.sprites;
  options.perRow = line.sprites ? 8 : 16;
  options.grid = line.grid;
  if (line.operands.size() == 3 &&
      !cell_command_line::ParseCount(line.operands[2], kMaxPerRow,
                                     &options.perRow)) {
    return Fail(input, "PER_ROW \"" + line.operands[2] +
                           "\" is not a whole number from 1 to " +
                           std::to_string(kMaxPerRow));
  }

  std::string why;
  std::vector<cell_image::Rgb> colours;
  if (line.palettePath) {
    png_file::IndexedPng source;
    if (!png_file::ReadPngFile(*line.palettePath, &source, &why)) {
      return Fail(*line.palettePath, why);
    }
    colours = source.palette;
  }
  std::string cells;
  if (!png_file::ReadFileUpTo(input, kMaxCellBytes, &cells, &why)) {
    return Fail(input, why);
  }
  if (cells.empty()) return Fail(input, "is empty, there are no cells to draw");

  const png_file::IndexedPng picture{
      cell_image::DrawCells(cells, options),
      cell_image::PicturePalette(colours, options.grid)};
  if (!png_file::WritePngFile(output, picture, &why)) return Fail(output, why);
  return 0;
}
