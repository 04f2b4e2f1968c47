// png2cells [--sprites] [--palette-out FILE] IN.png OUT.bin: turns an
// indexed-colour PNG whose pixels use palette indices 0-15 (or a greyscale
// one of 1, 2 or 4 bits, its grey levels as indices) into 4-bit cells,
// in reading order over the whole image or, with --sprites, one 32 x 32
// sprite after the other; on request also its palette as colour RAM words.
#include <string>
#include <vector>

#include "argument_names.h"
#include "cell_command_line.h"
#include "cell_image.h"
#include "colour_ram.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "messages.h"
#include "png_file.h"
#include "process.h"
#include "standard_stream.h"

namespace {

constexpr const char* kProgram = "png2cells";
// "-" is standard input or output.
constexpr common::Dash kDash = common::Dash::kStandardStream;
constexpr const char* kUsage =
    "png2cells [--sprites] [--palette-out FILE] IN.png OUT.bin";
constexpr const char* kHelp =
    "usage: png2cells [--sprites] [--palette-out FILE] IN.png OUT.bin\n"
    "Cuts an indexed-colour PNG whose pixels use palette indices 0-15 (or a\n"
    "greyscale one of 1, 2 or 4 bits) into 8 x 8 cells of 4-bit pixels, in\n"
    "reading order over the image.\n"
    "  --sprites           cut 32 x 32 sprites in reading order, each one's\n"
    "                      16 cells in reading order (what celltranspose takes)\n"
    "  --palette-out FILE  also write the first 16 palette colours as 16\n"
    "                      big-endian words 0000BBB0GGG0RRR0 (missing ones 0)\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n"
    "An option's value may also follow it after '=', as in --palette-out=FILE.\n"
    "IN.png or OUT.bin may be - for standard input or output.\n";

int Fail(const common::Error& failure) {
  return common::ReportFailure(kProgram, failure);
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::TakeUnicodeArguments(kProgram, &argc, &argv, 2)) {
    return refused;
  }
  cell_command_line::CommandLine line;
  common::Error failure;
  if (!cell_command_line::Parse(argc, argv, cell_command_line::Program::kPng2Cells,
                                &line, &failure)) {
    common::ReportFailure(kProgram, failure);
    return 2;
  }
  if (line.info != common::InfoRequest::kNone) {
    return common::AnswerInfoRequest(kProgram, line.info, kHelp);
  }
  if (line.operands.size() != 2) {
    common::ReportUsage(kUsage);
    return 2;
  }
  const std::string& input = line.operands[0];
  const std::string& output = line.operands[1];
  if (line.paletteOutPath && common::IsStandardStream(output) &&
      common::IsStandardStream(*line.paletteOutPath)) {
    return Fail(common::Error(
        "-", "is given for both outputs: standard output can take only one", ""));
  }
  std::vector<std::string> paths = {input, output};
  if (line.paletteOutPath) paths.push_back(*line.paletteOutPath);
  if (common::RefuseDeviceNames(paths, &failure)) return Fail(failure);
  if (common::WouldDestroy(output, {input}, kDash, &failure) ||
      (line.paletteOutPath &&
       common::WouldDestroy(*line.paletteOutPath, {input, output}, kDash,
                            &failure))) {
    return Fail(failure);
  }

  // The header is judged before any pixel is decompressed.
  std::string bytes;
  std::string why;
  png_file::PngHeader header;
  if (!png_file::ReadFileUpTo(input, png_file::kMaxFileBytes, &bytes, &failure)) {
    return Fail(failure);
  }
  if (!png_file::ReadHeader(bytes, &header, &why)) {
    return Fail(common::Error(input, why, ""));
  }
  why = png_file::NotIndexedProblem(header);
  if (why.empty()) why = cell_image::CellSizeProblem(header.width, header.height, line.sprites);
  if (!why.empty()) return Fail(common::Error(input, why, ""));

  png_file::IndexedPng png;
  std::string cells;
  if (!png_file::Decode(bytes, &png, &why) ||
      !cell_image::CutIntoCells(png.image, line.sprites, &cells, &why)) {
    return Fail(common::Error(input, why, ""));
  }
  // The cells and the palette go out together, or neither does.
  std::vector<common::NamedOutput> outputs = {{output, cells}};
  if (line.paletteOutPath) {
    outputs.push_back(
        {*line.paletteOutPath, colour_ram::PaletteWords(png.palette)});
  }
  if (!common::WriteNamedOutputsTogether(outputs, &failure)) return Fail(failure);
  return 0;
}
