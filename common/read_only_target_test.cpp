#include "read_only_target.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using common::DecideReadOnlyReplace;

// The codes a rename over an existing target gets from real Windows.
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kArchive = 0x20;
constexpr std::uint32_t kHidden = 0x2;

TEST(ReadOnlyTarget, OnlyAReadOnlyFileThatRefusedTheRenameIsClearedAndMadeReadOnlyAgain) {
  struct Case {
    std::uint32_t error, attributes;
    bool retry;
  } cases[] = {
      {common::kErrorAccessDenied, common::kAttributeReadOnly, true},
      {common::kErrorAccessDenied, common::kAttributeReadOnly | kArchive | kHidden, true},
      // Denied for another reason: the folder's permissions, not the file.
      {common::kErrorAccessDenied, kArchive, false},
      // A directory at the output's name, even a read-only one.
      {common::kErrorAccessDenied,
       common::kAttributeReadOnly | common::kAttributeDirectory, false},
      // The target's attributes could not be read.
      {common::kErrorAccessDenied, common::kInvalidAttributes, false},
      // Held open by another program: that is retried elsewhere, not here.
      {kSharingViolation, common::kAttributeReadOnly, false},
  };
  for (const Case& c : cases) {
    const common::ReadOnlyReplace decision = DecideReadOnlyReplace(c.error, c.attributes);
    EXPECT_EQ(decision.clearAndRetry, c.retry) << c.error << " " << c.attributes;
    // As on Linux, where a replaced file keeps its mode.
    EXPECT_EQ(decision.readOnlyAfter, c.retry) << c.error << " " << c.attributes;
  }
}

}  // namespace
