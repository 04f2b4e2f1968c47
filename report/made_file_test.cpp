/*
 * Runs made_file::Examine on entries written to a temporary directory and checks the MadeFile it
 * returns. Samples built by Qsm take the preview path, where the size, header fields, sound and
 * cut text are compared with values worked out here from the same bytes. The entries that have no
 * preview to give are checked by their flags and by the text the page would show. RowOf supplies
 * the list row for each call.
 */
#include "made_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "temp_dir.h"

namespace {

// The header is six bytes, big-endian: the rate in two, the count in four. The samples count up
// and wrap after 255, so a preview that starts at a wrong offset gives other bytes.
std::string Qsm(std::uint16_t rate, std::uint32_t count) {
  std::string bytes = {static_cast<char>(rate >> 8), static_cast<char>(rate & 0xFF),
                       static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                       static_cast<char>(count >> 8), static_cast<char>(count)};
  for (std::uint32_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i & 0xFF));
  // The padding keeps the file's length even and is not in the count: 801 samples make 6 + 801 + 1
  // = 808 bytes.
  if (count & 1) bytes.push_back('\0');
  return bytes;
}

report_rows::ListRow RowOf(const testing_support::TempDir& dir, const std::string& name,
                           const std::string& kind = "qsm") {
  report_rows::ListRow row;
  row.kind = kind;
  row.madeName = name;
  row.madePath = (dir.path() / name).string();
  return row;
}

// A sample is previewed from its own bytes at its rate, for at most
// kMaxSampleSeconds, read from the start of a file of any length.
TEST(MadeFile, SamplesPlayTheirOwnBytesUpToTheLimit) {
  testing_support::TempDir dir;
  const struct {
    const char* name;
    std::uint16_t rate;
    std::uint32_t count;
    // The smaller of the count and ten seconds at the played rate: at 100 Hz that is 1000 of 2500
    // samples.
    std::uint32_t played;
  } cases[] = {
      {"short.qsm", 8000, 801, 801},
      {"default.qsm", 0, 80, 80},            // the driver's default: 8000 Hz
      {"cut.qsm", 100, 2500, 1000},
      {"long.qsm", 8000, 300000, 80000},     // only its start is read
  };
  for (const auto& c : cases) {
    const std::string qsm = Qsm(c.rate, c.count);
    dir.Write(c.name, qsm);
    const report_page::MadeFile file =
        made_file::Examine(RowOf(dir, c.name), made_file::Settings{}, true);
    ASSERT_TRUE(file.present) << c.name << file.problem;
    ASSERT_TRUE(file.hasPreview) << c.name << file.noPreview;
    EXPECT_EQ(file.size, qsm.size());
    EXPECT_EQ(file.sampleCount, c.count);
    EXPECT_EQ(file.playedRate, c.rate == 0 ? 8000 : c.rate);
    // Skips the six header bytes and stops after the played samples, so a pad byte taken for sound
    // would fail the comparison.
    const audio_encoding::Encoded want =
        audio_encoding::SampleWav(qsm.substr(6, c.played), file.playedRate);
    EXPECT_EQ(file.sound.bytes, want.bytes) << c.name;
    EXPECT_EQ(file.cut.empty(), c.played == c.count) << c.name;
  }
  const report_page::MadeFile cut =
      made_file::Examine(RowOf(dir, "long.qsm"), made_file::Settings{}, true);
  EXPECT_EQ(cut.cut, "a long sample: the preview plays its first 10.0 of 37.5 seconds");
  // A later line naming it plays the first one's preview: nothing rendered.
  const report_page::MadeFile again =
      made_file::Examine(RowOf(dir, "long.qsm"), made_file::Settings{}, false);
  EXPECT_TRUE(again.present);
  EXPECT_FALSE(again.hasPreview);
  // Without rendering, the length is still that of the whole sample, 300000 / 8000, not of the ten
  // seconds played.
  EXPECT_DOUBLE_EQ(again.seconds, 37.5);
}

TEST(MadeFile, WhatCannotBeReadIsSaidAndFailsNotMissing) {
  testing_support::TempDir dir;
  dir.Write("odd.qsm", std::string(70000, 'x'));
  std::filesystem::create_directory(dir.path() / "dir.qsm");
  const report_page::MadeFile missing =
      made_file::Examine(RowOf(dir, "gone.qsm"), made_file::Settings{}, true);
  EXPECT_FALSE(missing.present);
  EXPECT_FALSE(missing.unreadable);
  EXPECT_EQ(missing.problem, "missing: instlist has not made it, or failed to");
  const report_page::MadeFile odd =
      made_file::Examine(RowOf(dir, "odd.qsm"), made_file::Settings{}, true);
  // A file of unknown format still counts as present; only its preview is refused, with the reason
  // in noPreview.
  EXPECT_TRUE(odd.present);
  EXPECT_NE(odd.noPreview.find("is neither a QFM nor a QSM file"), std::string::npos);
  const report_page::MadeFile directory =
      made_file::Examine(RowOf(dir, "dir.qsm"), made_file::Settings{}, true);
  EXPECT_TRUE(directory.unreadable);
  EXPECT_EQ(directory.problem, "is a directory, not a made file: not opened");
#ifndef _WIN32
  // A FIFO is refused without being opened (opening it would wait for a
  // writer), and a loop of links is named as one.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.qsm").c_str(), 0600), 0);
  // Each link names the other, so following either one never arrives at a file.
  std::filesystem::create_symlink("loop-b.qsm", dir.path() / "loop-a.qsm");
  std::filesystem::create_symlink("loop-a.qsm", dir.path() / "loop-b.qsm");
  const report_page::MadeFile fifo =
      made_file::Examine(RowOf(dir, "fifo.qsm"), made_file::Settings{}, true);
  EXPECT_TRUE(fifo.unreadable);
  EXPECT_EQ(fifo.problem, "is a FIFO, not a made file: not opened");
  const report_page::MadeFile loop =
      made_file::Examine(RowOf(dir, "loop-a.qsm"), made_file::Settings{}, true);
  EXPECT_TRUE(loop.unreadable);
  EXPECT_EQ(loop.problem, "cannot open: a loop of symbolic links");
#endif
}

}  // namespace
