// The main function of every test executable: GoogleTest's own, after a
// first line that says the program has started.
//
// Under Wine a test program now and then never gets to run at all: the run
// ends at once with a failure status, having printed nothing. The runner
// that starts the Windows tests (scripts/lib/wine-test-run) tells such a run
// from a failed one by this line, so it is written before anything else and
// at once, not left in a buffer that a crash would lose.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  std::fputs("test program started\n", stdout);
  std::fflush(stdout);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
