// png2cells [--sprites] IN.png OUT.bin: turns an indexed-colour PNG whose
// pixels use palette indices 0-15 into 4-bit cells, in reading order over
// the whole image or, with --sprites, one 32 x 32 sprite after the other.
#include <string>

#include "cell_command_line.h"
#include "cell_image.h"
#include "messages.h"
#include "output_file.h"
#include "process.h"
#include "png_file.h"

namespace {

constexpr const char* kProgram = "png2cells";

int Fail(const std::string& file, const std::string& what) {
  common::ReportFailure(kProgram, {file, what});
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  cell_command_line::CommandLine line;
  if (!cell_command_line::Parse(argc, argv, false, &line) ||
      line.operands.size() != 2) {
    common::ReportUsage("png2cells [--sprites] IN.png OUT.bin");
    return 2;
  }
  const std::string& input = line.operands[0];
  const std::string& output = line.operands[1];

  png_file::IndexedPng png;
  std::string why;
  if (!png_file::ReadPngFile(input, &png, &why)) return Fail(input, why);
  std::string cells;
  why = cell_image::CutIntoCells(png.image, line.sprites, &cells);
  if (!why.empty()) return Fail(input, why);
  if (!common::WriteWholeOutput(output, cells, &why)) {
    return Fail(output, why);
  }
  return 0;
}
