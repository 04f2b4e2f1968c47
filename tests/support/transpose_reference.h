// Test oracle for celltranspose: the bytes an output file must hold after a
// run, worked out one input byte at a time straight from the cell addressing,
// independently of the block-wise code. Used by the unit and the black-box
// tests.
#pragma once

#include <cstddef>
#include <string>

namespace transpose_reference {

// `existing` is the output file's content before the run (empty for a new
// file). Rows are moved whole, the bytes past the input's end as zeros; a
// write past the end extends the file with zeros.
inline std::string Expected(const std::string& input,
                            const std::string& existing) {
  std::string out = existing;
  const std::size_t rows = (input.size() + 127) / 128;
  for (std::size_t from = 0; from < rows * 128; ++from) {
    const std::size_t g = from / 512;
    const std::size_t r = from % 512 / 128;
    const std::size_t j = from % 128 / 32;
    const std::size_t b = from % 32;
    const std::size_t to = 512 * g + 128 * j + 32 * r + b;
    if (to >= out.size()) out.resize(to + 1, '\0');
    out[to] = from < input.size() ? input[from] : '\0';
  }
  return out;
}

}  // namespace transpose_reference
