// The transposition: a file is a sequence of 32-byte cells, every 16 cells
// form a group of 4 rows of 4 cells (cell_geometry.h), and each group is
// written out transposed, so that input row r, column j lands at output row
// j, column r.
#pragma once

#include <cstddef>

#include "cell_geometry.h"

namespace cell_transpose {

// Transposes `groupCount` whole groups at `groups` in place; each group stays
// where it is.
void TransposeGroups(unsigned char* groups, std::size_t groupCount);

// The number of rows that an incomplete last group of `tailBytes` bytes
// (1 to 511) moves: a row is moved whole even when the input ends inside it.
std::size_t RowsInLastGroup(std::size_t tailBytes);

}  // namespace cell_transpose
