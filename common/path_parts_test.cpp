#include "path_parts.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(PathParts, DirectoryOfKeepsItsSeparator) {
  const struct {
    std::string path, directory;
  } kCases[] = {
      {"out.qsm", ""},
      {"snd/out/a.qsm", "snd/out/"},
      {"/a.qsm", "/"},
      {"snd/out/", "snd/out/"},
#ifdef _WIN32
      {"snd\\out\\a.qsm", "snd\\out\\"},
      {"C:a.qsm", "C:"},
      {"C:\\snd/a.qsm", "C:\\snd/"},
#else
      // A backslash is an ordinary byte of a POSIX name.
      {"snd\\a.qsm", ""},
#endif
  };
  for (const auto& c : kCases) EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

}  // namespace
}  // namespace common
