/*
 * Swaps 32-byte cells across the diagonal of each 512-byte group in place, and rounds the bytes of
 * a partial group up to whole rows.
 */
#include "cell_transpose.h"

#include <cstring>

namespace cell_transpose {

using cell_geometry::kCellBytes;
using cell_geometry::kCellsPerRow;
using cell_geometry::kGroupBytes;
using cell_geometry::kRowBytes;
using cell_geometry::kRowsPerGroup;

void TransposeGroups(unsigned char* groups, std::size_t groupCount) {
  for (std::size_t g = 0; g < groupCount; ++g) {
    unsigned char* group = groups + g * kGroupBytes;
    // Cell (r, j) trades places with cell (j, r); the diagonal stays.
    for (std::size_t r = 0; r < kRowsPerGroup; ++r) {
      // Starting past the diagonal visits each pair once; starting at 0 would swap every pair
      // back.
      for (std::size_t j = r + 1; j < kCellsPerRow; ++j) {
        unsigned char* a = group + r * kRowBytes + j * kCellBytes;
        unsigned char* b = group + j * kRowBytes + r * kCellBytes;
        unsigned char held[kCellBytes];
        std::memcpy(held, a, kCellBytes);
        std::memcpy(a, b, kCellBytes);
        std::memcpy(b, held, kCellBytes);
      }
    }
  }
}

std::size_t RowsInLastGroup(std::size_t tailBytes) {
  // 129 bytes give (129 + 127) / 128 = 2 rows, while 128 stay at 1.
  return (tailBytes + kRowBytes - 1) / kRowBytes;
}

}  // namespace cell_transpose
