/*
 * Runs a table of paths through the text-only rule, then checks that the refusal built on it acts
 * on Windows and lets such a name pass elsewhere. Neither step opens a file, so the paths need not
 * exist.
 */
#include "device_name.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(DeviceName, WindowsReadsTheLastComponentAsADevice) {
  const struct {
    const char* path;
    const char* device;  // "" for an ordinary name
  } kCases[] = {
      {"nul", "NUL"},
      {"NUL.qsm", "NUL"},
      {"nul.x.pcm", "NUL"},
      {"snd\\out\\Con.bin", "CON"},
      {"D:/snd/aux", "AUX"},
      {"C:prn.txt", "PRN"},
      {"com1.qfm", "COM1"},
      {"LPT9", "LPT9"},
      {"conin$", "CONIN$"},
      {"CONOUT$.log", "CONOUT$"},
      {"nul.", "NUL"},             // trailing dots and blanks are dropped
      {"nul. . ", "NUL"},
      {"nul .qsm", "NUL"},         // so are blanks before the extension
      {"snd\\", ""},
      {"", ""},
      {"com0.qfm", ""},
      {"com10", ""},
      {"lpt", ""},
      {"nul\\kick.qsm", ""},       // only the last component counts
      {"nully.qsm", ""},
      {"anul.qsm", ""},
      {"console.qsm", ""},
      {"x.nul", ""},
      {"_nul", ""},
  };
  for (const auto& c : kCases) {
    // The device comes back in upper case whatever the path's case. For "nul. . " the trailing
    // dots and blanks go first; for "nul .qsm" the cut at the first dot leaves "nul ", whose blank
    // goes next.
    EXPECT_EQ(ReservedDeviceName(c.path), c.device) << c.path;
  }
}

TEST(DeviceName, RefusedOnlyOnWindowsNamingThePathAndTheDevice) {
  Error failure;
#ifdef _WIN32
  // Stops the test if nothing is refused, as `failure` is filled only by a refusal.
  ASSERT_TRUE(RefuseDeviceName("out\\nul.x.qsm", &failure));
  EXPECT_EQ(failure.file, "out\\nul.x.qsm");
  EXPECT_NE(ErrorText(failure).find("names the device NUL, not a file"),
            std::string::npos)
      << ErrorText(failure);
  EXPECT_FALSE(RefuseDeviceName("out\\kick.qsm", &failure));
#else
  EXPECT_FALSE(RefuseDeviceName("out/nul.x.qsm", &failure));
#endif
}

}  // namespace
}  // namespace common
