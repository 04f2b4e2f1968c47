// cells2png [--sprites] [--grid] [--grid-colour RRGGBB] [--palette FILE.png]
// [--scale N] IN.bin OUT.png [PER_ROW]: draws a file of 4-bit cells as a
// picture, the cells in reading order or, with --sprites, as sprites of
// 4 x 4 cells that run down each column first.
#include <string>
#include <vector>

#include "argument_names.h"
#include "cell_command_line.h"
#include "cell_image.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "messages.h"
#include "png_file.h"
#include "process.h"

namespace {

constexpr const char* kProgram = "cells2png";
// "-" is standard input or output.
constexpr common::Dash kDash = common::Dash::kStandardStream;
constexpr const char* kUsage =
    "cells2png [--sprites] [--grid] [--grid-colour RRGGBB] [--palette FILE.png] "
    "[--scale N] IN.bin OUT.png [PER_ROW]";
constexpr const char* kHelp =
    "usage: cells2png [--sprites] [--grid] [--grid-colour RRGGBB] "
    "[--palette FILE.png] [--scale N] IN.bin OUT.png [PER_ROW]\n"
    "Draws a file of 4-bit cells (32 bytes each) as an indexed-colour PNG,\n"
    "the cells in reading order, PER_ROW (1-1024, default 16) to a row.\n"
    "  --sprites              draw sprites of 4 x 4 cells whose cells run down\n"
    "                         each column (what celltranspose makes), PER_ROW\n"
    "                         sprites to a row (default 8)\n"
    "  --grid                 draw a line between the cells, in a colour none\n"
    "                         of the 16 colours is (magenta when it is free)\n"
    "  --grid-colour RRGGBB   draw the grid in this colour, 6 hexadecimal\n"
    "                         digits (also spelt --grid-color)\n"
    "  --palette FILE.png     the colours (and transparency) of indices 0-15\n"
    "                         from the palette of an indexed-colour PNG\n"
    "  --scale N              draw every pixel as N x N pixels (1-16)\n"
    "  --help                 print this help and exit\n"
    "  --version              print the version and exit\n"
    "An option's value may also follow it after '=', as in --scale=4.\n"
    "IN.bin or OUT.png may be - for standard input or output.\n";
constexpr std::size_t kMaxPerRow = 1024;
constexpr std::size_t kMaxScale = 16;
// The most png2cells writes: the cells of the largest image it reads (1 Mi
// cells, 32 MiB). Drawn at the default PER_ROW, they are a picture it reads
// back; the picture's own limits below bound the memory of larger drawings.
constexpr std::uint64_t kMaxCellBytes =
    png_file::kMaxPixels / (cell_image::kCellSide * cell_image::kCellSide) *
    cell_image::kCellBytes;
// The most pixels a drawn picture may have (one byte each while drawn), and
// the most it may have in either direction: what PNG readers commonly take
// without being told otherwise, the encoder of Windows under Wine among them.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;
constexpr std::uint64_t kMaxPictureSide = 1000000;

int Fail(const common::Error& failure) {
  return common::ReportFailure(kProgram, failure);
}

// A value or a file that a check finds wrong, in the check's words.
int Fail(const std::string& file, const std::string& wrong) {
  return Fail(common::Error(file, wrong, ""));
}

std::string NotANumber(const std::string& text, std::size_t max) {
  return "\"" + text + "\" is not a whole number from 1 to " + std::to_string(max);
}

bool Fits(std::uint64_t cellBytes, const cell_image::DrawOptions& options) {
  const cell_image::PictureSize size = cell_image::SizeOfPicture(cellBytes, options);
  return size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
         size.width * size.height <= kMaxPicturePixels;
}

// What is wrong with the size of the picture of `cellBytes` bytes of cells,
// with the figure to change, or "".
std::string PictureSizeProblem(std::uint64_t cellBytes,
                               const cell_image::DrawOptions& options) {
  if (Fits(cellBytes, options)) return "";
  const cell_image::PictureSize size = cell_image::SizeOfPicture(cellBytes, options);
  std::string problem =
      "would be drawn as " + std::to_string(size.width) + "x" +
      std::to_string(size.height) + " pixels, more than " +
      (size.width > kMaxPictureSide || size.height > kMaxPictureSide
           ? "the " + std::to_string(kMaxPictureSide) +
                 " pixels a side this tool draws (most PNG readers take no more)"
           : "the " + std::to_string(kMaxPicturePixels) + " pixels this tool draws");
  cell_image::DrawOptions other = options;
  for (other.perRow = options.perRow + 1; other.perRow <= kMaxPerRow; ++other.perRow) {
    if (Fits(cellBytes, other)) {
      return problem + ": give a PER_ROW of at least " + std::to_string(other.perRow);
    }
  }
  other = options;
  for (other.scale = options.scale - 1; other.scale >= 1; --other.scale) {
    if (Fits(cellBytes, other)) {
      return problem + ": give a --scale of at most " + std::to_string(other.scale);
    }
  }
  return problem + ": draw fewer cells at a time";
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::TakeUnicodeArguments(kProgram, &argc, &argv, 2)) {
    return refused;
  }
  cell_command_line::CommandLine line;
  common::Error failure;
  if (!cell_command_line::Parse(argc, argv, cell_command_line::Program::kCells2Png,
                                &line, &failure)) {
    common::ReportFailure(kProgram, failure);
    return 2;
  }
  if (line.info != common::InfoRequest::kNone) {
    return common::AnswerInfoRequest(kProgram, line.info, kHelp);
  }
  if (line.operands.size() < 2 || line.operands.size() > 3) {
    common::ReportUsage(kUsage);
    return 2;
  }
  const std::string& input = line.operands[0];
  const std::string& output = line.operands[1];
  cell_image::DrawOptions options;
  options.sprites = line.sprites;
  options.perRow = line.sprites ? 8 : 16;
  // A grid colour asks for a grid.
  options.grid = line.grid || line.gridColour.has_value();
  if (line.operands.size() == 3 &&
      !cell_command_line::ParseCount(line.operands[2], kMaxPerRow, &options.perRow)) {
    return Fail("PER_ROW", NotANumber(line.operands[2], kMaxPerRow));
  }
  if (line.scale && !cell_command_line::ParseCount(*line.scale, kMaxScale, &options.scale)) {
    return Fail("--scale", NotANumber(*line.scale, kMaxScale));
  }
  cell_image::Rgb gridColour;
  if (line.gridColour && !cell_command_line::ParseColour(*line.gridColour, &gridColour)) {
    return Fail("--grid-colour", "\"" + *line.gridColour +
                                      "\" is not a colour RRGGBB (6 hexadecimal digits)");
  }
  std::vector<std::string> inputs = {input};
  if (line.palettePath) inputs.push_back(*line.palettePath);
  std::vector<std::string> paths = inputs;
  paths.push_back(output);
  if (common::RefuseDeviceNames(paths, &failure)) return Fail(failure);
  if (common::WouldDestroy(output, inputs, kDash, &failure)) return Fail(failure);

  // Only the palette file's chunks are read, not its pixels.
  std::string why;
  png_file::PngHeader source;
  if (line.palettePath) {
    if (!png_file::ReadPngHeaderFile(*line.palettePath, &source, &failure)) {
      return Fail(failure);
    }
    why = png_file::NotIndexedProblem(source);
    if (!why.empty()) return Fail(*line.palettePath, why);
  }
  std::string cells;
  if (!png_file::ReadFileUpTo(input, kMaxCellBytes, &cells, &failure)) {
    return Fail(failure);
  }
  if (cells.empty()) return Fail(input, "is empty, there are no cells to draw");
  if (png_file::StartsWithSignature(cells)) {
    return Fail(input, "starts with the PNG signature: it is a picture, not "
                        "cells (cells2png reads IN.bin and writes OUT.png, in "
                        "that order)");
  }
  why = PictureSizeProblem(cells.size(), options);
  if (!why.empty()) return Fail(input, why);
  if (cells.size() % cell_image::kCellBytes != 0) {
    common::ReportError(
        kProgram, common::Error(input, common::kWarning,
                                std::to_string(cells.size()) +
                                    " bytes are not whole 32-byte cells; the last "
                                    "cell is drawn padded with index 0"));
  }

  png_file::IndexedPng picture;
  picture.image = cell_image::DrawCells(cells, options);
  picture.palette = cell_image::CellColours(source.palette);
  picture.alpha.assign(source.alpha.begin(),
                       source.alpha.begin() +
                           std::min(source.alpha.size(), cell_image::kCellColours));
  if (options.grid) {
    picture.palette.push_back(line.gridColour
                                  ? gridColour
                                  : cell_image::FreeGridColour(picture.palette));
  }
  if (!png_file::WritePngFile(output, picture, &failure)) return Fail(failure);
  return 0;
}
