#include "read_only_target.h"

namespace common {

// Only a plain file that is read-only explains the refusal; any other
// "access denied" (a folder's permissions, a directory) stays the failure it
// is. The replaced file was read-only, so the new one is too.
ReadOnlyReplace DecideReadOnlyReplace(std::uint32_t renameError,
                                      std::uint32_t targetAttributes) {
  ReadOnlyReplace decision;
  const bool readOnlyFile = targetAttributes != kInvalidAttributes &&
                            (targetAttributes & kAttributeReadOnly) != 0 &&
                            (targetAttributes & kAttributeDirectory) == 0;
  if (renameError == kErrorAccessDenied && readOnlyFile) {
    decision.clearAndRetry = true;
    decision.readOnlyAfter = true;
  }
  return decision;
}

}  // namespace common
