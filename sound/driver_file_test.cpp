#include "driver_file.h"

#include <gtest/gtest.h>

#include <string>

namespace driver_file {
namespace {

// A QFM file as the converters write it: every value in range, both
// speakers on.
std::string Qfm(char byte29 = static_cast<char>(0xC0)) {
  std::string qfm(kQfmSize, '\0');
  qfm[29] = byte29;
  return qfm;
}

std::string Qsm(std::uint32_t count) {
  std::string qsm = {0x1F, 0x40, static_cast<char>(count >> 24),
                     static_cast<char>(count >> 16), static_cast<char>(count >> 8),
                     static_cast<char>(count)};
  qsm += std::string(count + (count & 1), '\x80');
  return qsm;
}

TEST(DriverFileTest, QfmByte29HoldsBothSpeakersAndNoBit3) {
  const struct {
    unsigned byte29;
    bool valid;
  } cases[] = {{0xC0, true}, {0xF7, true}, {0x80, false}, {0x40, false},
               {0x00, false}, {0xC8, false}};
  for (const auto& c : cases) {
    const std::string problem = QfmProblem(Qfm(static_cast<char>(c.byte29)));
    EXPECT_EQ(problem.empty(), c.valid) << c.byte29;
    if (!c.valid) {
      EXPECT_NE(problem.find("byte 29 (register $B4)"), std::string::npos);
    }
  }
  EXPECT_EQ(QfmProblem(std::string(31, '\0')), "is 31 bytes, not the 30 of a QFM file");
}

TEST(DriverFileTest, WhatAFileLooksLike) {
  std::string riff("RIFF\x24\0\0\0WAVEfmt ", 16);
  riff.resize(44, '\0');
  std::string badQfm = Qfm();
  badQfm[0] = static_cast<char>(0xFF);
  const struct {
    const char* what;
    std::string bytes;
    Look look;
  } cases[] = {
      {"empty", "", Look::kEmpty},
      {"wav", riff, Look::kWav},
      {"vgm", "Vgm " + std::string(60, '\0'), Look::kVgm},
      {"qfm", Qfm(), Look::kQfm},
      {"qsm", Qsm(5), Look::kQsm},
      {"empty qsm", Qsm(0), Look::kQsm},
      {"qsm header that disagrees", Qsm(5) + "xx", Look::kOther},
      {"tfi by its size", std::string(kTfiSize, '\x01'), Look::kTfi},
      {"vgi by its size", std::string(kVgiSize, '\x01'), Look::kVgi},
      {"30 bytes of no QFM", badQfm, Look::kOther},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookOf(c.bytes.size(), c.bytes.substr(0, kHeadSize)), c.look) << c.what;
  }
  // A QSM is judged by its header and length alone.
  const std::string big = Qsm(100000);
  EXPECT_TRUE(IsQsm(big.size(), big.substr(0, kHeadSize)));
  EXPECT_FALSE(IsQsm(big.size() - 2, big.substr(0, kHeadSize)));
}

TEST(DriverFileTest, QfmShapeIsSizeAndSpeakerBits) {
  EXPECT_TRUE(HasQfmShape(30, Qfm()));
  EXPECT_TRUE(HasQfmShape(30, Qfm(static_cast<char>(0xC8))));
  EXPECT_FALSE(HasQfmShape(30, Qfm(static_cast<char>(0x40))));
  EXPECT_FALSE(HasQfmShape(42, std::string(42, '\xC0')));
}

}  // namespace
}  // namespace driver_file
