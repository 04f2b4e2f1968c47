// celltranspose INPUT OUTPUT
//
// Copies INPUT into OUTPUT as 32-byte cells, with every group of 4 x 4 cells
// (512 bytes) transposed. Bytes of an existing OUTPUT that the run does not
// write keep what they held. A regular OUTPUT is built beside it and
// renamed into place (see output_file.h), so a failed or interrupted run
// leaves it as it was, even when INPUT and OUTPUT are one file; a device, a
// FIFO or a descriptor is written directly. Prints nothing on success; a
// failure is one line on standard error.
//
// Exit status: 0 success, 1 a file could not be opened, read or written,
// 2 wrong command line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "file_io.h"
#include "messages.h"
#include "output_file.h"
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

int Report(const common::Error& error) {
  common::ReportFailure(kProgram, error);
  return kExitFailure;
}

// An error of the file layer, on the file at `path`.
int Report(common::Error error, const std::string& path) {
  error.file = path;
  return Report(error);
}

// A failed move names the input for a read and the output for a write.
int FailedMove(const common::Error& failure, const std::string& inputPath,
               const std::string& outputPath) {
  return Report(failure, failure.whatFailed == common::kCannotRead ? inputPath
                                                                   : outputPath);
}

// Where the transposed cells go: the output's positioned writes, or its
// appends when it takes its bytes only in order.
transpose_stream::Output SinkOf(common::OutputFile* out) {
  transpose_stream::Output sink;
  sink.sequential = out->Sequential();
  sink.writeAt = [out](std::uint64_t offset, const unsigned char* data,
                       std::size_t length, std::string* failed) {
    const char* bytes = reinterpret_cast<const char*>(data);
    common::Error error;
    if (out->Sequential() ? out->Write(bytes, length, &error)
                          : out->WriteAt(offset, bytes, length, &error)) {
      return true;
    }
    *failed = error.reason;
    return false;
  };
  return sink;
}

// A device, a FIFO or a descriptor takes the cells as they come.
int WriteDirectly(common::File input, std::uint64_t inputSize,
                  const std::string& inputPath, const std::string& outputPath) {
  common::OutputFile out;
  common::Error error;
  if (!out.Create(outputPath, &error)) return Report(error, outputPath);
  const bool moved = transpose_stream::CopyTransposed(
      input, inputSize, SinkOf(&out), transpose_stream::kDefaultBlockBytes,
      &error);
  if (!moved) return FailedMove(error, inputPath, outputPath);
  if (!out.Commit(&error)) return Report(error, outputPath);
  return 0;
}

// Copies the bytes of the earlier output at `path` that the run did not
// write into the new one, so the result is what writing over it gives.
bool KeepUnwritten(const std::string& path, std::uint64_t earlierSize,
                   std::uint64_t inputBytes, common::OutputFile* out,
                   common::Error* error) {
  const std::vector<transpose_stream::Range> ranges =
      transpose_stream::UnwrittenRanges(inputBytes, earlierSize);
  if (ranges.empty()) return true;
  common::File earlier;
  std::uint64_t size = 0;
  std::string why;
  if (!common::OpenForReading(path, &earlier, &size, &why)) {
    *error = common::Error(path, common::kCannotRead, why);
    return false;
  }
  std::vector<unsigned char> buffer(std::min<std::uint64_t>(
      transpose_stream::kDefaultBlockBytes, earlierSize));
  bool ok = true;
  for (const transpose_stream::Range& range : ranges) {
    for (std::uint64_t done = 0; ok && done < range.length;) {
      const std::size_t asked = static_cast<std::size_t>(
          std::min<std::uint64_t>(buffer.size(), range.length - done));
      std::size_t got = 0;
      ok = common::ReadAt(earlier, range.offset + done, buffer.data(), asked,
                           &got, &why);
      if (!ok) *error = common::Error(path, common::kCannotRead, why);
      if (!ok || got == 0) break;  // an output that shrank: no more to keep
      if (!out->WriteAt(range.offset + done,
                        reinterpret_cast<const char*>(buffer.data()), got,
                        error)) {
        error->file = path;
        ok = false;
      }
      done += got;
    }
  }
  std::string ignored;  // closing a read-only file loses nothing
  common::Close(&earlier, &ignored);
  return ok;
}

// A regular output, or a new one, is built beside its name and put in its
// place when whole: the input (which may be that very file) is read while
// the earlier output stays as it was, and closed here.
int WriteBeside(common::File* input, std::uint64_t inputSize,
                const std::string& inputPath, const std::string& outputPath) {
  bool exists = false;
  std::uint64_t earlierSize = 0;
  std::string why;
  // An existing output must be one this user may write over, as ever.
  if (!common::ProbeWritable(outputPath, &exists, &earlierSize, &why)) {
    return Report(common::Error(outputPath, common::kCannotOpen, why));
  }
  common::OutputFile out;
  common::Error error;
  if (!out.Create(outputPath, &error)) return Report(error, outputPath);
  transpose_stream::Moved moved;
  const bool copied = transpose_stream::CopyTransposed(
      *input, inputSize, SinkOf(&out), transpose_stream::kDefaultBlockBytes,
      &error, &moved);
  // Closed before the result takes the name: Windows renames over no file
  // that is open, and the input may be that file.
  std::string ignored;  // closing a read-only file loses nothing
  common::Close(input, &ignored);
  if (!copied) return FailedMove(error, inputPath, outputPath);
  if (exists &&
      !KeepUnwritten(outputPath, earlierSize, moved.inputBytes, &out, &error)) {
    return Report(error);
  }
  if (!out.Commit(&error)) return Report(error, outputPath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::TakeUnicodeArguments(kProgram, &argc, &argv, kExitUsage)) {
    return refused;
  }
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
  common::Error device;
  if (common::RefuseDeviceNames({inputPath, outputPath}, &device)) {
    return common::ReportFailure(kProgram, device);
  }

  common::File input;
  std::uint64_t inputSize = 0;
  std::string why;
  if (!common::OpenForReading(inputPath, &input, &inputSize, &why)) {
    return Report(common::Error(inputPath, common::kCannotOpen, why));
  }

  std::string ignored;  // closing a read-only file loses nothing
  const int status = common::WrittenDirectly(outputPath)
                         ? WriteDirectly(input, inputSize, inputPath, outputPath)
                         : WriteBeside(&input, inputSize, inputPath, outputPath);
  common::Close(&input, &ignored);
  return status;
}
