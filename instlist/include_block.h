// What the pointer list's include section needs of a list line that
// produced a file. The run collects these as its lines are handled, and the
// pointer list writes them after its last entry.
#pragma once

#include <cstdint>
#include <string>

namespace pointer_list {

// The line's label and the quoted path written after incbin.
struct IncludeBlock {
  std::string label;
  std::string includePath;
  int64_t lineIndex = 0;  // of the list line that gave it, for messages
};

}  // namespace pointer_list
