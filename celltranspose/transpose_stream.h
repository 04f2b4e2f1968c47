// Moves a whole input file into the output with every cell group transposed,
// reading the input in order in large blocks and writing each block at its
// own offset, in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "file_io.h"
#include "messages.h"

namespace transpose_stream {

// Read and write unit of a run; a multiple of the 512-byte group. Measured
// against larger and smaller blocks, 256 KiB did best: the one buffer
// stays within a core's cache between the read, the transposition and the
// write.
constexpr std::size_t kDefaultBlockBytes = std::size_t{256} << 10;

// Where the transposed bytes go: a positioned write, and whether the output
// cannot seek and so takes its bytes in order.
struct Output {
  // Writes all `length` bytes at `offset`; false with `why` on failure.
  std::function<bool(std::uint64_t offset, const unsigned char* data,
                     std::size_t length, std::string* why)>
      writeAt;
  bool sequential = false;
};

// An open file as an Output.
Output ToFile(common::File file);

// The input bytes a run moved: what it read.
struct Moved {
  std::uint64_t inputBytes = 0;
};

// Reads `inputSize` bytes from the current position of `input` (all it
// holds, to its end, when that is common::kSizeUnknown) and writes them
// transposed to `output`, group g at offset 512 * g; an output that cannot
// seek is written in order, the gaps as zeros. An incomplete last
// group is padded with zeros to whole rows, and only the cells of those rows
// are written, so the output's bytes in the rows never read stay as they
// were. Each block is read whole before any of it is written, which makes
// input and output naming the same file safe. `blockBytes` must be a
// non-zero multiple of 512. Returns false with `failure` filled when a read
// (common::kCannotRead) or write (common::kCannotWrite) fails, or when the
// input ends before `inputSize` bytes (a read); the caller names the file.
bool CopyTransposed(common::File input, std::uint64_t inputSize,
                    const Output& output, std::size_t blockBytes,
                    common::Error* failure, Moved* moved = nullptr);
inline bool CopyTransposed(common::File input, std::uint64_t inputSize,
                           common::File output, std::size_t blockBytes,
                           common::Error* failure) {
  return CopyTransposed(input, inputSize, ToFile(output), blockBytes, failure);
}

// The ranges of an earlier output that a run moving `inputBytes` bytes
// does not write, below `earlierSize`: the cells of the rows an incomplete
// last group never reads, and everything past the written extent. A new
// output built beside the earlier one takes them from it, so the result is
// what writing over the earlier file would give.
struct Range {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
std::vector<Range> UnwrittenRanges(std::uint64_t inputBytes,
                                   std::uint64_t earlierSize);

}  // namespace transpose_stream
