#include "transpose_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "cell_transpose.h"

namespace transpose_stream {

namespace {

using cell_geometry::kCellBytes;
using cell_geometry::kGroupBytes;
using cell_geometry::kRowBytes;

bool FailOnInput(common::Error* failure, std::string why) {
  *failure = common::Error("", common::kCannotRead, std::move(why));
  return false;
}

bool FailOnOutput(common::Error* failure, std::string why) {
  *failure = common::Error("", common::kCannotWrite, std::move(why));
  return false;
}

// Fills `buffer` with `length` input bytes, or fewer where the input ends;
// `*filled` is how many.
bool ReadBlock(common::File input, unsigned char* buffer, std::size_t length,
               std::size_t* filled, common::Error* failure) {
  *filled = 0;
  while (*filled < length) {
    std::size_t got = 0;
    std::string why;
    if (!common::ReadSome(input, buffer + *filled, length - *filled, &got,
                           &why)) {
      return FailOnInput(failure, why);
    }
    if (got == 0) break;
    *filled += got;
  }
  return true;
}

// Where the output has been written up to, for an output that cannot seek:
// it takes its bytes in order, so the gaps between the cells written must
// be sent as the zeros a new file would hold there.
struct OutputEnd {
  std::uint64_t offset = 0;
};

bool WriteBlock(const Output& output, std::uint64_t offset,
                const unsigned char* data, std::size_t length, OutputEnd* end,
                common::Error* failure) {
  static const unsigned char kZeros[kGroupBytes] = {};
  std::string why;
  while (output.sequential && end->offset < offset) {
    const std::size_t gap = static_cast<std::size_t>(
        std::min<std::uint64_t>(sizeof kZeros, offset - end->offset));
    if (!output.writeAt(end->offset, kZeros, gap, &why)) {
      return FailOnOutput(failure, why);
    }
    end->offset += gap;
  }
  if (!output.writeAt(offset, data, length, &why)) {
    return FailOnOutput(failure, why);
  }
  end->offset = offset + length;
  return true;
}

// Writes the incomplete last group: its `tailBytes` input bytes at `tail`
// (with room for a whole group there) are padded with zeros to whole rows
// and transposed; then every output column receives just the cells of the
// rows that were read, which lie next to each other.
bool WriteLastGroup(const Output& output, std::uint64_t groupOffset,
                    unsigned char* tail, std::size_t tailBytes, OutputEnd* end,
                    common::Error* failure) {
  std::memset(tail + tailBytes, 0, kGroupBytes - tailBytes);
  cell_transpose::TransposeGroups(tail, 1);
  const std::size_t rows = cell_transpose::RowsInLastGroup(tailBytes);
  for (std::size_t column = 0; column < cell_geometry::kCellsPerRow;
       ++column) {
    const std::size_t at = column * kRowBytes;
    if (!WriteBlock(output, groupOffset + at, tail + at, rows * kCellBytes,
                    end, failure)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Output ToFile(common::File file) {
  Output output;
  output.sequential = file.sequential;
  output.writeAt = [file](std::uint64_t offset, const unsigned char* data,
                          std::size_t length, std::string* why) {
    return common::WriteAt(file, offset, data, length, why);
  };
  return output;
}

std::vector<Range> UnwrittenRanges(std::uint64_t inputBytes,
                                   std::uint64_t earlierSize) {
  std::vector<Range> ranges;
  const auto keep = [&](std::uint64_t offset, std::uint64_t end) {
    end = std::min(end, earlierSize);
    if (offset < end) ranges.push_back({offset, end - offset});
  };
  std::uint64_t extent = 0;
  if (inputBytes > 0) {
    const std::uint64_t rows = (inputBytes + kRowBytes - 1) / kRowBytes;
    const std::uint64_t lastRow = (rows - 1) % cell_geometry::kRowsPerGroup;
    const std::uint64_t group = (rows - 1) / cell_geometry::kRowsPerGroup;
    const std::uint64_t groupOffset = group * kGroupBytes;
    // Columns 0 to 2 of the unread rows lie inside the written area; the
    // last column's lie past it.
    for (std::uint64_t column = 0; column + 1 < cell_geometry::kCellsPerRow;
         ++column) {
      const std::uint64_t columnOffset = groupOffset + column * kRowBytes;
      keep(columnOffset + (lastRow + 1) * kCellBytes, columnOffset + kRowBytes);
    }
    extent = groupOffset + (cell_geometry::kCellsPerRow - 1) * kRowBytes +
             (lastRow + 1) * kCellBytes;
  }
  keep(extent, earlierSize);
  return ranges;
}

bool CopyTransposed(common::File input, std::uint64_t inputSize,
                    const Output& output, std::size_t blockBytes,
                    common::Error* failure, Moved* moved) {
  const bool toTheEnd = inputSize == common::kSizeUnknown;
  // A small input needs no more than its own size, rounded up to whole
  // groups so the padding of a last group fits.
  const std::size_t bufferBytes =
      toTheEnd ? blockBytes
               : static_cast<std::size_t>(std::min<std::uint64_t>(
                     blockBytes,
                     (inputSize + kGroupBytes - 1) / kGroupBytes * kGroupBytes));
  std::vector<unsigned char> block(bufferBytes);
  OutputEnd end;
  std::uint64_t offset = 0;
  while (offset < inputSize) {
    const std::size_t length = static_cast<std::size_t>(
        std::min<std::uint64_t>(bufferBytes, inputSize - offset));
    std::size_t filled = 0;
    if (!ReadBlock(input, block.data(), length, &filled, failure)) return false;
    if (filled < length && !toTheEnd) {
      return FailOnInput(
          failure, "it ended after " + std::to_string(offset + filled) +
                       " bytes, short of the " + std::to_string(inputSize) +
                       " it had when opened");
    }
    const std::size_t wholeGroups = filled / kGroupBytes;
    const std::size_t wholeBytes = wholeGroups * kGroupBytes;
    if (wholeGroups > 0) {
      cell_transpose::TransposeGroups(block.data(), wholeGroups);
      if (!WriteBlock(output, offset, block.data(), wholeBytes, &end,
                      failure)) {
        return false;
      }
    }
    // Only the last block can end inside a group, since blocks are whole
    // groups; its buffer has room for the padding.
    if (filled > wholeBytes &&
        !WriteLastGroup(output, offset + wholeBytes,
                        block.data() + wholeBytes, filled - wholeBytes, &end,
                        failure)) {
      return false;
    }
    offset += filled;
    if (moved != nullptr) moved->inputBytes = offset;
    if (filled < length) break;  // the end of an input read to its end
  }
  return true;
}

}  // namespace transpose_stream
