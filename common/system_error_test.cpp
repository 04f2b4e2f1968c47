#include "system_error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace common {
namespace {

TEST(SystemError, WindowsTextIsOneLineWithoutItsFullStop) {
  for (unsigned long code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                             ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
    const std::string text = WindowsErrorText(code);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), ' ');
  }
  // A code the system has no text for is named by its number.
  EXPECT_EQ(WindowsErrorText(0xE0001234u), "system error 3758101044");
  EXPECT_EQ(RuntimeErrorText(0, 0), "unknown error");
  EXPECT_EQ(RuntimeErrorText(ERROR_FILE_NOT_FOUND, EACCES),
            WindowsErrorText(ERROR_FILE_NOT_FOUND));
}

// The conditions the C runtime reports too are worded as it words them, or
// as a held output is, whichever call met them.
TEST(SystemError, OneWordingPerCondition) {
  const std::string notFound = std::strerror(ENOENT);
  EXPECT_EQ(WindowsErrorText(ERROR_FILE_NOT_FOUND), notFound);
  EXPECT_EQ(WindowsErrorText(ERROR_PATH_NOT_FOUND), notFound);
  EXPECT_EQ(RuntimeErrorText(0, ENOENT), notFound);
  EXPECT_EQ(WindowsErrorText(ERROR_SHARING_VIOLATION), kInUseText);
  EXPECT_EQ(WindowsErrorText(ERROR_LOCK_VIOLATION), kInUseText);
}

}  // namespace
}  // namespace common
