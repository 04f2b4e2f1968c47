#include "report_run.h"

#include <gtest/gtest.h>

#include "chip_player.h"
#include "run_state.h"
#include "temp_dir.h"

namespace {

// The example song's organ.qfm and clap.qsm.
const std::string kOrgan(
    "\x07\x01\x02\x04\x08\x00\x0a\x10\x14\x1f\x1f\x1f\x1f\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x07\x07\x07\x07\x00\x00\x00\x00\xc0", 30);
const std::string kClap("\x1f\x40\x00\x00\x00\x08\x80\xff\x00\xe6\x1e\xc8\x3c\x80",
                        14);

// The page written on several workers is the page written on one, row for
// row: each chip player renders on its own, whatever runs beside it. A file
// named twice is rendered once; the later line plays the first's player.
TEST(Run, ParallelRowsGiveTheSerialPage) {
  if (!chip_player::Available()) GTEST_SKIP() << "no chip player in this build";
  testing_support::TempDir dir;
  const std::string& organ = kOrgan;
  const std::string& clap = kClap;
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
  common::Error error;
  line_judgement::SystemSourceLooks looks;
  ASSERT_TRUE(report_rows::ReadRows(state, &looks, &rows, &error))
      << common::ErrorText(error);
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
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(outcome.lines.empty());
  }
  EXPECT_EQ(pages[0], pages[1]);
  std::size_t players = 0;
  for (std::size_t at = 0; (at = pages[1].find("class=\"play\"", at)) != std::string::npos;
       ++at) {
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

namespace {

// --lfo reaches the FM previews: an instrument that uses the LFO plays
// otherwise with it, and without the option its row says it plays without.
TEST(Run, TheLfoRateReachesTheFmPreviews) {
  if (!chip_player::Available()) GTEST_SKIP() << "no chip player in this build";
  testing_support::TempDir dir;
  std::string vibrato = kOrgan;
  vibrato[29] = static_cast<char>((vibrato[29] & 0xF8) | 7);  // FMS 7
  dir.Write("vibrato.qfm", vibrato);
  report_rows::ListRow row;
  row.kind = "qfm";
  row.fm = true;
  row.madeName = "vibrato.qfm";
  row.madePath = (dir.path() / "vibrato.qfm").string();
  made_file::Settings plain, lfo;
  lfo.options.lfo = 7;
  const report_page::MadeFile without = made_file::Examine(row, plain, true);
  const report_page::MadeFile with = made_file::Examine(row, lfo, true);
  ASSERT_TRUE(without.hasPreview && with.hasPreview) << without.noPreview << with.noPreview;
  EXPECT_NE(without.lfoNote.find("plays without it"), std::string::npos);
  EXPECT_TRUE(with.lfoNote.empty());
  EXPECT_NE(with.sound.bytes, without.sound.bytes);
  EXPECT_NE(made_file::PreviewLimits(lfo).find("with the LFO at rate 7"), std::string::npos);
  EXPECT_NE(report_page::Row(row, without, "out").find("warning: uses the LFO"),
            std::string::npos);
}

}  // namespace
