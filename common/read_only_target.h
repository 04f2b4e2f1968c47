// Replacing an output that has Windows' read-only attribute. Linux renames
// over a read-only file and the new file keeps the old one's mode; Windows
// refuses to rename over it (ERROR_ACCESS_DENIED). The Windows output gets
// the same outcome: the attribute is cleared, the rename tried again, and
// the new file gets the attribute back. Kept apart from the system calls so
// that the decision is tested with the codes real Windows returns.
#pragma once

#include <cstdint>

namespace common {

// The Windows values the decision reads (winerror.h, winnt.h).
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kAttributeReadOnly = 0x1;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

struct ReadOnlyReplace {
  bool clearAndRetry = false;  // clear the attribute and rename again
  bool readOnlyAfter = false;  // give the new file the attribute
};

// What to do after the rename over the target failed with `renameError`,
// the target having `targetAttributes` (kInvalidAttributes when they could
// not be read).
ReadOnlyReplace DecideReadOnlyReplace(std::uint32_t renameError,
                                      std::uint32_t targetAttributes);

}  // namespace common
