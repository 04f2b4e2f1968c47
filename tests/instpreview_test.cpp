// Black-box test of instpreview's main: a refused option is one line with
// the usage status before any file is opened; a warning is one line and the
// run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

// Algorithm 7 with operator 1 sounding, its AM on, at AMS 3.
std::string AmInstrument() {
  std::string qfm(30, '\0');
  qfm[0] = 0x07;
  for (int op = 0; op < 4; ++op) {
    qfm[1 + op] = 0x01;
    qfm[5 + op] = static_cast<char>(op == 0 ? 0 : 127);
    qfm[9 + op] = 31;
    qfm[21 + op] = 15;
  }
  qfm[13] = static_cast<char>(0x80);
  qfm[29] = static_cast<char>(0xF0);
  return qfm;
}

TEST(Instpreview, ARefusedNoteIsOneLineWithTheUsageStatus) {
  TempDir dir;
  dir.Write("in.qfm", AmInstrument());
  const ProgramRun run =
      RunIn(dir.path(), INSTPREVIEW_EXE, {"in.qfm", "out.wav", "--note", "A8"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err,
            "instpreview: --note: \"A8\" is no note the FM chip plays: give a "
            "name from C-1 to G#8 such as C4, F#3 or Bb5, or a MIDI number "
            "0-116\n");
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(dir.Exists("out.wav"));
}

TEST(Instpreview, WarningsAreOneLineAndTheRunSucceeds) {
  const std::string lfo =
      "instpreview: in.qfm: warning: uses the LFO (AMS 3, FMS 0) but plays "
      "without it: no tremolo, and its AM operators 11.8 dB quieter; --lfo "
      "RATE (0-7, the rate the game sets) plays it\n";
  // A QSM file of rate 0 (the driver's default) with two samples.
  const std::string qsm("\0\0\0\0\0\x02\x80\x80", 8);
  const struct {
    const char* input;
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {"in.qfm", {}, lfo},
      {"in.qfm", {"--lfo", "2"}, ""},
      {"in.qfm", {"--lfo=off"}, ""},
      {"in.qsm", {},
       "instpreview: in.qsm: warning: rate 0, the driver's default: played "
       "at 8000 Hz (--rate sets it)\n"},
      {"in.qsm", {"--rate", "11025"},
       "instpreview: in.qsm: warning: rate 0, the driver's default: played "
       "at 11025 Hz\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    TempDir dir;
    dir.Write("in.qfm", AmInstrument());
    dir.Write("in.qsm", qsm);
    std::vector<std::string> args = {c.input, "out.wav"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramRun run = RunIn(dir.path(), INSTPREVIEW_EXE, args);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(dir.Read("out.wav").substr(0, 4), "RIFF");
  }
}

}  // namespace
