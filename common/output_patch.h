// Rewriting bytes already written to an output, for a header whose values
// are known only once the rest has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "output_file.h"

namespace common {

// Writes `size` bytes at `offset` of `out`, which must be written through its
// temporary file (out.tempPath not empty), since only a regular file can be
// written at a position. False with "cannot write: reason" in `why`.
// On Windows the file position moves past the written bytes, so this is the
// last write before CommitOutput.
bool PatchOutput(OutputFile* out, std::uint64_t offset, const char* data,
                 std::size_t size, std::string* why);

}  // namespace common
