// The cell layout that celltranspose and the sprite tools share: a cell is
// 32 bytes (an 8 x 8 tile of 4-bit pixels), 4 cells side by side make a row,
// and 4 rows make a group of 4 x 4 cells, which is one 32 x 32 sprite.
#pragma once

#include <cstddef>

namespace cell_geometry {

constexpr std::size_t kCellSide = 8;  // pixels
constexpr std::size_t kCellBytes = kCellSide * kCellSide / 2;    // 32
constexpr std::size_t kCellsPerRow = 4;
constexpr std::size_t kRowBytes = kCellBytes * kCellsPerRow;     // 128
constexpr std::size_t kRowsPerGroup = 4;
constexpr std::size_t kGroupBytes = kRowBytes * kRowsPerGroup;  // 512

}  // namespace cell_geometry
