#include "file_access.h"

#include <gtest/gtest.h>

#include "system_error.h"

namespace common {
namespace {

// An operation refused as an access is tried once more: a program that held
// the file may have let go between the refusal and the look at who holds
// it. A refusal that stays is reported with the system's words.
TEST(RetryWhileInUse, ADenialIsTriedOnceMoreThenReported) {
  struct Case {
    const char* name;
    int denials;  // attempts refused before one succeeds
    bool succeeds;
    int attempts;
  };
  for (const Case& c : {Case{"let go just before the look", 1, true, 2},
                        Case{"denied for good", 100, false, 2},
                        Case{"another failure", 0, false, 1}}) {
    SCOPED_TRACE(c.name);
    int attempts = 0;
    const std::function<bool()> attempt = [&] {
      ++attempts;
      if (c.denials == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
      }
      if (attempts <= c.denials) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
      }
      return true;
    };
    std::string why;
    EXPECT_EQ(RetryWhileInUse("no such file.bin", attempt, &why), c.succeeds);
    EXPECT_EQ(attempts, c.attempts);
    if (!c.succeeds) {
      EXPECT_EQ(why, WindowsErrorText(c.denials == 0 ? ERROR_FILE_NOT_FOUND
                                                     : ERROR_ACCESS_DENIED));
    }
  }
}

}  // namespace
}  // namespace common
