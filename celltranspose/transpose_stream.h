// Moves a whole input file into the output with every cell group transposed,
// reading the input in order in large blocks and writing each block at its
// own offset, in constant memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_io.h"

namespace transpose_stream {

// Read and write unit of a run; a multiple of the 512-byte group. Measured
// against larger and smaller blocks, 256 KiB did best: the one buffer
// stays within a core's cache between the read, the transposition and the
// write.
constexpr std::size_t kDefaultBlockBytes = std::size_t{256} << 10;

struct Failure {
  bool onInput = false;  // true: reading the input failed; false: writing
  std::string why;
};

// Reads `inputSize` bytes from the current position of `input` (all it
// holds, to its end, when that is file_io::kSizeUnknown) and writes them
// transposed to `output`, group g at offset 512 * g; an output that cannot
// seek is written in order, the gaps as zeros. An incomplete last
// group is padded with zeros to whole rows, and only the cells of those rows
// are written, so the output's bytes in the rows never read stay as they
// were. Each block is read whole before any of it is written, which makes
// input and output naming the same file safe. `blockBytes` must be a
// non-zero multiple of 512. Returns false with `failure` filled when a read
// or write fails, or when the input ends before `inputSize` bytes.
bool CopyTransposed(file_io::File input, std::uint64_t inputSize,
                    file_io::File output, std::size_t blockBytes,
                    Failure* failure);

}  // namespace transpose_stream
