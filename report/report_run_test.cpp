#include "report_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "chip_player.h"
#include "run_state.h"
#include "temp_dir.h"

namespace {

std::string Source(const std::string& relative) {
  std::ifstream in(std::string(QUAVI_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The page written on several workers is the page written on one, row for
// row: each chip player renders on its own, whatever runs beside it. A file
// named twice is rendered once; the later line plays the first's player.
TEST(Run, ParallelRowsGiveTheSerialPage) {
  if (!chip_player::Available()) GTEST_SKIP() << "no chip player in this build";
  testing_support::TempDir dir;
  const std::string organ = Source("examples/song/organ.qfm");
  const std::string clap = Source("examples/song/clap.qsm");
  ASSERT_EQ(organ.size(), 30u);
  std::string list;
  for (int i = 0; i < 6; ++i) {
    dir.Write("out/fm" + std::to_string(i) + ".qfm", organ);
    dir.Write("out/s" + std::to_string(i) + ".qsm", clap);
    list += "qfm fm" + std::to_string(i) + ".qfm\nqsm s" + std::to_string(i) + ".qsm\n";
  }
  list += "qfm fm3.qfm fm3again\n";
  dir.Write("list.txt", list);
  const std::string base = dir.path().string();
  const RunState state = BuildRunState({base + "/list.txt", "out", base});
  std::vector<report_rows::ListRow> rows;
  std::string why;
  ASSERT_TRUE(report_rows::ReadRows(state, &rows, &why)) << why;
  std::string pages[2];
  const unsigned workers[2] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    report_run::Outcome outcome;
    ASSERT_TRUE(report_run::WritePage(
        {"list.txt", "out", "limits"}, rows, made_file::Settings{}, workers[k],
        [&](const std::string& bytes) {
          pages[k] += bytes;
          return true;
        },
        &outcome));
    EXPECT_TRUE(outcome.unreadable.empty());
  }
  EXPECT_EQ(pages[0], pages[1]);
  std::size_t players = 0;
  for (std::size_t at = 0; (at = pages[1].find("<audio", at)) != std::string::npos; ++at) {
    ++players;
  }
  EXPECT_EQ(players, 12u);
  EXPECT_NE(pages[1].find("data-line=\"7\""), std::string::npos);
  EXPECT_NE(pages[1].find("the same file as line 7"), std::string::npos);
}

TEST(Run, AFailingOutputStopsThePage) {
  const std::vector<report_rows::ListRow> rows(50);
  int writes = 0;
  report_run::Outcome outcome;
  EXPECT_FALSE(report_run::WritePage({"l", "o", ""}, rows, made_file::Settings{}, 2,
                                     [&](const std::string&) { return ++writes < 3; },
                                     &outcome));
  EXPECT_EQ(writes, 3);
}

}  // namespace
