#include "pointer_list.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace pointer_list {
namespace {

using testing_support::TempDir;
using Files = std::vector<std::string>;

TEST(PointerListTest, HexIsCapitalWithoutLeadingZeros) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {9, "9"}, {10, "A"}, {26, "1A"}, {255, "FF"}, {256, "100"},
      {0x7FFFFFFF, "7FFFFFFF"}, {0x1ABCDEF01LL, "1ABCDEF01"}};
  for (const auto& [value, hex] : cases) EXPECT_EQ(Hex(value), hex);
}

TEST(PointerListTest, LineForms) {
  EXPECT_EQ(HeaderLine("songs\\instruments.txt"),
            "; Quavi Pointer List for songs\\instruments.txt :) ");
  EXPECT_EQ(HeaderLine(""), "; Quavi Pointer List for  :) ");
  EXPECT_EQ(EntryLine("kick", 26), "    Quavi_ListEntry kick ; 1A");
  EXPECT_EQ(EntryLine("", 0), "    Quavi_ListEntry  ; 0");
  EXPECT_EQ(EmptyEntryLine(255), "    Quavi_ListEntry 0 ; FF Empty/unused");
}

// What reaches the file, as instlist writes it for tfi piano.tfi, nul and
// qps bass.qps from songs\instruments.txt into build: every line ends in
// CR LF, and the nul line has no include block.
TEST(PointerListTest, FileInCrLfReplacesALongerOneWithoutItsTail) {
  TempDir dir;
  dir.Write("quavilist.68k", "an earlier run's list, longer than the new one");
  PointerListFile file;
  std::string why;
  ASSERT_TRUE(file.Open((dir.path() / "quavilist.68k").string(), &why)) << why;
  file.WriteLine(HeaderLine("songs\\instruments.txt"));
  file.WriteLine(EntryLine("piano", 0));
  file.WriteLine(EmptyEntryLine(1));
  file.WriteLine(EntryLine("bass", 2));
  file.Finish({{"piano", "\"songs\\build\\piano.qfm\""},
               {"bass", "\"songs\\build\\bass.qps\""}});
  ASSERT_TRUE(file.Close(&why)) << why;
  EXPECT_EQ(dir.Read("quavilist.68k"),
            "; Quavi Pointer List for songs\\instruments.txt :) \r\n"
            "    Quavi_ListEntry piano ; 0\r\n"
            "    Quavi_ListEntry 0 ; 1 Empty/unused\r\n"
            "    Quavi_ListEntry bass ; 2\r\n"
            "    Quavi_ListEnd\r\n"
            "\r\n"
            "\r\n"
            "piano:\r\n"
            "   incbin \"songs\\build\\piano.qfm\"\r\n"
            "   even\r\n"
            "bass:\r\n"
            "   incbin \"songs\\build\\bass.qps\"\r\n"
            "   even\r\n");
  EXPECT_EQ(dir.Entries(), Files{"quavilist.68k"});
}

// Writes a pointer list of `entries` entry lines, far more than one buffer
// holds, to `path`; returns the bytes it should hold.
std::string WriteLongList(const std::string& path, int entries,
                          bool* closed, std::string* why) {
  PointerListFile file;
  std::string expected;
  if (!file.Open(path, why)) return expected;
  for (int i = 0; i < entries; ++i) {
    const std::string line = EntryLine("sample" + std::to_string(i), i);
    file.WriteLine(line);
    expected += line + "\r\n";
  }
  file.Finish({});
  expected += EndText();
  *closed = file.Close(why);
  return expected;
}

TEST(PointerListTest, ALongListGoesOutWholeInPieces) {
  TempDir dir;
  const std::string path = (dir.path() / "quavilist.68k").string();
  bool closed = false;
  std::string why;
  const std::string expected = WriteLongList(path, 10000, &closed, &why);
  ASSERT_TRUE(closed) << why;
  ASSERT_GT(expected.size(), 4u * 64 * 1024);
  EXPECT_EQ(dir.Read("quavilist.68k"), expected);
}

#ifndef _WIN32
// Lets this process write files of at most `bytes` while it lives: a write
// past that fails (EFBIG) after the first pieces have gone out whole.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_;
  void (*savedSignal_)(int);
};

// A write that fails after earlier pieces went out: the first reason is
// reported, and the earlier list stays as it was with nothing beside it.
TEST(PointerListTest, AWriteThatFailsMidRunLeavesTheEarlierList) {
  TempDir dir;
  dir.Write("quavilist.68k", "earlier");
  const std::string path = (dir.path() / "quavilist.68k").string();
  bool closed = true;
  std::string why;
  {
    FileSizeLimit limit(100 * 1024);
    WriteLongList(path, 10000, &closed, &why);
  }
  EXPECT_FALSE(closed);
  EXPECT_EQ(why, std::strerror(EFBIG));
  EXPECT_EQ(dir.Read("quavilist.68k"), "earlier");
  EXPECT_EQ(dir.Entries(), Files{"quavilist.68k"});
}
#endif

}  // namespace
}  // namespace pointer_list
