#include "output_check.h"

#include <gtest/gtest.h>

namespace output_check {
namespace {

using platform::FileStamp;

// Stamps on a file system whose clock ticks once a second: every time below
// is a whole second, and a write within the tick keeps the time.
constexpr std::int64_t kSecond = 1000000000;
constexpr std::int64_t kNow = 1800000000 * kSecond;
constexpr std::int64_t kSentinel = 315619200 * kSecond;

FileStamp Regular(std::uint64_t file, std::int64_t modified, std::uint64_t size) {
  return {true, true, 1, file, modified, size};
}

TEST(OutputCheck, RewriteWithinOneTickIsSeenOnceMarked) {
  const FileStamp earlier = Regular(7, kNow, 16);
  const Watch marked{earlier, true, Regular(7, kSentinel, 16)};
  const Watch unmarked{earlier, false, {}};
  FileStamp fifo;
  fifo.exists = true;
  const struct Case {
    const char* what;
    Watch watch;
    FileStamp after;
    bool written, restoreTime;
  } cases[] = {
      {"rewritten in place, same size, same tick", marked, Regular(7, kNow, 16), true, false},
      {"left untouched", marked, Regular(7, kSentinel, 16), false, true},
      {"rewritten to another size", marked, Regular(7, kSentinel, 17), true, false},
      {"replaced by a new file", marked, Regular(8, kSentinel, 16), true, false},
      {"removed", marked, FileStamp{}, false, false},
      // Without the mark, a rewrite within the tick cannot be told from no
      // write: the check errs towards a reported failure.
      {"unmarked, rewritten in the same tick", unmarked, Regular(7, kNow, 16), false, false},
      {"unmarked, rewritten in the next tick", unmarked, Regular(7, kNow + kSecond, 16), true, false},
      {"unmarked, replaced by a new file", unmarked, Regular(8, kNow, 16), true, false},
      {"none before, one after", Watch{}, Regular(9, kNow, 16), true, false},
      {"none before, none after", Watch{}, FileStamp{}, false, false},
      {"not a regular file", Watch{fifo, false, {}}, fifo, true, false},
  };
  for (const Case& c : cases) {
    const Verdict verdict = Judge(c.watch, c.after);
    EXPECT_EQ(verdict.written, c.written) << c.what;
    EXPECT_EQ(verdict.restoreTime, c.restoreTime) << c.what;
  }
}

}  // namespace
}  // namespace output_check
