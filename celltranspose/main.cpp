// celltranspose INPUT OUTPUT
//
// Copies INPUT into OUTPUT as 32-byte cells, with every group of 4 x 4 cells
// (512 bytes) transposed. OUTPUT is not truncated: bytes the run does not
// write keep what they held. Prints nothing on success; a failure is one
// line on standard error.
//
// Exit status: 0 success, 1 a file could not be opened, read or written,
// 2 wrong command line.
#include <cstdint>
#include <string>

#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "file_io.h"
#include "messages.h"
#include "process.h"
#include "transpose_stream.h"

namespace {

constexpr const char* kProgram = "celltranspose";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kHelp =
    "usage: celltranspose INPUT OUTPUT\n"
    "Copies INPUT into OUTPUT as 32-byte cells (8 x 8 tiles of 4-bit pixels)\n"
    "with every group of 4 x 4 cells (512 bytes) transposed: the 4 cells of\n"
    "each row become a column. OUTPUT is not truncated; bytes the run does not\n"
    "write keep what they held.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

int Report(const std::string& whatFailed, const std::string& why) {
  common::ReportError(kProgram, whatFailed, why);
  return kExitFailure;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  // An option only as the sole argument, and only when no file has its name.
  const common::SoleOption option = common::SoleOptionOf(argc, argv);
  if (option != common::SoleOption::kNone && !common::Exists(argv[1])) {
    return common::AnswerSoleOption(kProgram, option, argv[1], kHelp, kExitUsage);
  }
  if (argc < 3) {
    common::ReportUsage("celltranspose INPUT OUTPUT");
    return kExitUsage;
  }
  const std::string inputPath = argv[1];
  const std::string outputPath = argv[2];
  std::string why;
  common::Failure device;
  if (common::RefuseDeviceNames({inputPath, outputPath}, &device)) {
    common::ReportFailure(kProgram, device);
    return kExitFailure;
  }

  file_io::File input;
  std::uint64_t inputSize = 0;
  if (!file_io::OpenForReading(inputPath, &input, &inputSize, &why)) {
    return Report("cannot open input " + Quoted(inputPath), why);
  }

  file_io::File output;
  std::string ignored;  // closing a read-only file loses nothing
  if (!file_io::OpenForWriting(outputPath, &output, &why)) {
    file_io::Close(&input, &ignored);
    return Report("cannot open output " + Quoted(outputPath), why);
  }

  transpose_stream::Failure failure;
  const bool moved = transpose_stream::CopyTransposed(
      input, inputSize, output, transpose_stream::kDefaultBlockBytes, &failure);
  file_io::Close(&input, &ignored);
  const bool stored = file_io::Close(&output, &why);

  if (!moved) {
    if (failure.onInput) {
      return Report("cannot read input " + Quoted(inputPath), failure.why);
    }
    return Report("cannot write output " + Quoted(outputPath), failure.why);
  }
  if (!stored) return Report("cannot write output " + Quoted(outputPath), why);
  return 0;
}
