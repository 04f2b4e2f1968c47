// Shared by the fuzz targets: a broken property stops the run with a line
// saying which one, and libFuzzer then prints and saves the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz_check {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace fuzz_check
