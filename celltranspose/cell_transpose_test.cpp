/*
 * Checks the transposition against a written-out cell order and as its own inverse on random
 * bytes, and the row count on both sides of row ends.
 */
#include "cell_transpose.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace cell_transpose {
namespace {

using cell_geometry::kCellBytes;
using cell_geometry::kGroupBytes;

// Every cell filled with its own index, so each output cell names its source.
std::vector<unsigned char> LabelledCells(std::size_t cells) {
  std::vector<unsigned char> bytes(cells * kCellBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Labels stay distinct up to 256 cells; past that the index wraps in a byte.
    bytes[i] = static_cast<unsigned char>(i / kCellBytes);
  }
  return bytes;
}

TEST(CellTranspose, OutputCellsTakeTheirInputCellsGroupByGroup) {
  // Output cell k of a group receives input cell kSource[k] of the same group.
  const int kSource[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  // Two groups, so a cell that strays into its neighbour shows: the second group's labels run from
  // 16 to 31.
  std::vector<unsigned char> cells = LabelledCells(32);
  TransposeGroups(cells.data(), 2);
  for (std::size_t group = 0; group < 2; ++group) {
    for (std::size_t k = 0; k < 16; ++k) {
      const std::size_t cell = group * 16 + k;
      for (std::size_t b = 0; b < kCellBytes; ++b) {
        ASSERT_EQ(cells[cell * kCellBytes + b], group * 16 + kSource[k])
            << "output cell " << cell << " byte " << b;
      }
    }
  }
}

TEST(CellTranspose, TransposingTwiceGivesBackTheInput) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 rng(7);
  std::vector<unsigned char> in(3 * kGroupBytes);
  for (auto& byte : in) byte = static_cast<unsigned char>(rng());
  std::vector<unsigned char> data = in;
  TransposeGroups(data.data(), 3);
  // Without this, a TransposeGroups that did nothing would pass the round trip.
  EXPECT_NE(data, in);
  TransposeGroups(data.data(), 3);
  EXPECT_EQ(data, in);
}

TEST(CellTranspose, LastGroupMovesEveryRowItTouches) {
  // 128 bytes just fill one row and 129 begin a second; 385 is the least that touches all four.
  const struct {
    std::size_t tailBytes, rows;
  } kCases[] = {{1, 1}, {128, 1}, {129, 2}, {256, 2}, {257, 3}, {385, 4}, {511, 4}};
  for (const auto& c : kCases) {
    EXPECT_EQ(RowsInLastGroup(c.tailBytes), c.rows) << c.tailBytes << " bytes";
  }
}

}  // namespace
}  // namespace cell_transpose
