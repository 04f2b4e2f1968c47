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

int Report(const std::string& whatFailed, const std::string& why) {
  common::ReportError(kProgram, whatFailed, why);
  return kExitFailure;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

int FailedMove(const transpose_stream::Failure& failure,
               const std::string& inputPath, const std::string& outputPath) {
  if (failure.onInput) {
    return Report("cannot read input " + Quoted(inputPath), failure.why);
  }
  return Report("cannot write output " + Quoted(outputPath), failure.why);
}

// Where the transposed cells go: the output's positioned writes, or its
// appends when it takes its bytes only in order.
transpose_stream::Output SinkOf(common::OutputFile* out) {
  transpose_stream::Output sink;
  sink.sequential = out->Sequential();
  sink.writeAt = [out](std::uint64_t offset, const unsigned char* data,
                       std::size_t length, std::string* failed) {
    const char* bytes = reinterpret_cast<const char*>(data);
    common::OutputError error;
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
  common::OutputError error;
  if (!out.Create(outputPath, &error)) {
    return Report("cannot open output " + Quoted(outputPath), error.reason);
  }
  transpose_stream::Failure failure;
  const bool moved = transpose_stream::CopyTransposed(
      input, inputSize, SinkOf(&out), transpose_stream::kDefaultBlockBytes,
      &failure);
  if (!moved) return FailedMove(failure, inputPath, outputPath);
  if (!out.Commit(&error)) {
    return Report("cannot write output " + Quoted(outputPath), error.reason);
  }
  return 0;
}

// Copies the bytes of the earlier output at `path` that the run did not
// write into the new one, so the result is what writing over it gives.
bool KeepUnwritten(const std::string& path, std::uint64_t earlierSize,
                   std::uint64_t inputBytes, common::OutputFile* out,
                   std::string* whatFailed, std::string* why) {
  const std::vector<transpose_stream::Range> ranges =
      transpose_stream::UnwrittenRanges(inputBytes, earlierSize);
  if (ranges.empty()) return true;
  common::File earlier;
  std::uint64_t size = 0;
  *whatFailed = "cannot read output " + Quoted(path);
  if (!common::OpenForReading(path, &earlier, &size, why)) return false;
  std::vector<unsigned char> buffer(std::min<std::uint64_t>(
      transpose_stream::kDefaultBlockBytes, earlierSize));
  bool ok = true;
  for (const transpose_stream::Range& range : ranges) {
    for (std::uint64_t done = 0; ok && done < range.length;) {
      const std::size_t asked = static_cast<std::size_t>(
          std::min<std::uint64_t>(buffer.size(), range.length - done));
      std::size_t got = 0;
      ok = common::ReadAt(earlier, range.offset + done, buffer.data(), asked,
                           &got, why);
      if (!ok || got == 0) break;  // an output that shrank: no more to keep
      common::OutputError error;
      if (!out->WriteAt(range.offset + done,
                        reinterpret_cast<const char*>(buffer.data()), got,
                        &error)) {
        *whatFailed = "cannot write output " + Quoted(path);
        *why = error.reason;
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
    return Report("cannot open output " + Quoted(outputPath), why);
  }
  common::OutputFile out;
  common::OutputError error;
  if (!out.Create(outputPath, &error)) {
    return Report("cannot open output " + Quoted(outputPath), error.reason);
  }
  transpose_stream::Failure failure;
  transpose_stream::Moved moved;
  const bool copied = transpose_stream::CopyTransposed(
      *input, inputSize, SinkOf(&out), transpose_stream::kDefaultBlockBytes,
      &failure, &moved);
  // Closed before the result takes the name: Windows renames over no file
  // that is open, and the input may be that file.
  std::string ignored;  // closing a read-only file loses nothing
  common::Close(input, &ignored);
  if (!copied) return FailedMove(failure, inputPath, outputPath);
  std::string whatFailed;
  if (exists && !KeepUnwritten(outputPath, earlierSize, moved.inputBytes, &out,
                               &whatFailed, &why)) {
    return Report(whatFailed, why);
  }
  if (!out.Commit(&error)) {
    return Report("cannot write output " + Quoted(outputPath), error.reason);
  }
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
  std::string why;
  common::Failure device;
  if (common::RefuseDeviceNames({inputPath, outputPath}, &device)) {
    return common::ReportFailure(kProgram, device);
  }

  common::File input;
  std::uint64_t inputSize = 0;
  if (!common::OpenForReading(inputPath, &input, &inputSize, &why)) {
    return Report("cannot open input " + Quoted(inputPath), why);
  }

  std::string ignored;  // closing a read-only file loses nothing
  const int status = common::WrittenDirectly(outputPath)
                         ? WriteDirectly(input, inputSize, inputPath, outputPath)
                         : WriteBeside(&input, inputSize, inputPath, outputPath);
  common::Close(&input, &ignored);
  return status;
}
