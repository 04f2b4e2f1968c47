/*
 * Checks the file rules by taking a known good QFM string, changing single bytes and comparing the
 * verdict, often with the exact message text. Another test feeds PackQfm's output to QfmProblem,
 * which ties the writer and the checker together: a change to either that the other does not
 * follow fails here. The QSM and look tests pass short heads with a separately stated file size,
 * as a caller that has read only the start of a file would.
 */
#include "driver_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fm_instrument.h"

namespace driver_file {
namespace {

// A QFM file as the converters write it: algorithm 7, every operator at
// multiple 1, level 0, fastest attack, release 15, both speakers.
std::string Qfm() {
  // The zero fill already gives total level 0 and leaves AM, sustain rate and SSG-EG off, so only
  // the nonzero rows are set below.
  std::string qfm(fm_instrument::kQfmSize, '\0');
  qfm[0] = 0x07;
  for (int op = 0; op < 4; ++op) {
    qfm[1 + op] = 0x01;
    qfm[9 + op] = 31;
    qfm[21 + op] = 15;
  }
  qfm[29] = static_cast<char>(0xC0);
  return qfm;
}

// Takes its string by value, so every case starts from an unchanged base and differs from it in
// one byte.
std::string With(std::string bytes, std::size_t offset, int value) {
  bytes[offset] = static_cast<char>(value);
  return bytes;
}

TEST(DriverFile, QfmRegistersFollowTheOperatorSlots) {
  // Bytes 1-4 walk through one row in steps of four registers. Bytes 16, 25 and 28 test row edges:
  // 16 is the last block of the $60 row, so $60 + 12 = $6C.
  const struct {
    std::size_t offset;
    int reg;
  } cases[] = {{0, 0xB0},  {1, 0x30},  {2, 0x34},  {3, 0x38}, {4, 0x3C},
               {6, 0x44},  {16, 0x6C}, {25, 0x90}, {28, 0x9C}, {29, 0xB4}};
  for (const auto& c : cases) EXPECT_EQ(QfmRegister(c.offset), c.reg) << c.offset;
}

TEST(DriverFile, QfmProblemNamesTheByteItsRegisterAndItsOperator) {
  // Most values here set a bit outside their row's mask, such as $20 against $DF at byte 11. The 3
  // at byte 26 fits its mask and fails only by the separate SSG-EG rule. The whole text is
  // compared, so a change of wording in QfmProblem has to be repeated here.
  const struct {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {With(Qfm(), 0, 0x40),
       "byte 0 (register $B0: feedback and algorithm) is $40, which no QFM "
       "file holds"},
      {With(Qfm(), 6, 0x80),
       "byte 6 (register $44: total level of operator 2, the chip's operator "
       "3) is $80, which no QFM file holds"},
      {With(Qfm(), 11, 0x20),
       "byte 11 (register $58: rate scaling and attack rate of operator 3, "
       "the chip's operator 2) is $20, which no QFM file holds"},
      {With(Qfm(), 16, 0x40),
       "byte 16 (register $6C: AM and decay rate of operator 4, the chip's "
       "operator 4) is $40, which no QFM file holds"},
      {With(Qfm(), 17, 0x20),
       "byte 17 (register $70: sustain rate of operator 1, the chip's "
       "operator 1) is $20, which no QFM file holds"},
      // SSG-EG below 8 is written as 0.
      {With(Qfm(), 26, 3),
       "byte 26 (register $94: SSG-EG of operator 2, the chip's operator 3) "
       "is $03, which no QFM file holds"},
      {With(Qfm(), 27, 0x10),
       "byte 27 (register $98: SSG-EG of operator 3, the chip's operator 2) "
       "is $10, which no QFM file holds"},
      {Qfm() + "x", "is 31 bytes, not the 30 of a QFM file"},
      {"", "is 0 bytes, not the 30 of a QFM file"},
  };
  // The base must pass by itself; otherwise an earlier bad byte could be the one that the messages
  // name.
  EXPECT_EQ(QfmProblem(Qfm()), "");
  for (const auto& c : cases) EXPECT_EQ(QfmProblem(c.bytes), c.problem);
}

// Byte 29 is register $B4: speakers, AMS and FMS. Any speakers are a QFM
// file's (one made by hand may be muted or play on one side); bit 3 is no
// field of the register, and no QFM file sets it.
TEST(DriverFile, OnlyAByte29WithBit3SetIsRefused) {
  for (int value = 0; value < 256; ++value) {
    // Two digits and the terminator fill this exactly, which is enough as `value` stays below 256.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", value);
    const std::string problem = QfmProblem(With(Qfm(), 29, value));
    if ((value & 0x08) != 0) {
      EXPECT_EQ(problem, std::string("byte 29 (register $B4: speakers, AMS "
                                     "and FMS) is $") +
                             hex + ", which no QFM file holds");
    } else {
      EXPECT_EQ(problem, "") << hex;
    }
  }
}

TEST(DriverFile, EveryQfmTheConvertersWritePasses) {
  // Every field at its smallest and at its largest, with every AMS and FMS.
  for (int sensitivity = 0; sensitivity <= 0x37; ++sensitivity) {
    // Bit 3 lies between the two fields. Skipping it leaves 32 values, each AMS 0-3 paired with
    // each FMS 0-7.
    if ((sensitivity & 0x08) != 0) continue;
    for (bool largest : {false, true}) {
      fm_instrument::Instrument instrument;
      instrument.algorithm = largest ? 7 : 0;
      instrument.feedback = largest ? 7 : 0;
      instrument.lfoSensitivity = static_cast<std::uint8_t>(sensitivity);
      auto value = [largest](int max) {
        return static_cast<std::uint8_t>(largest ? max : 0);
      };
      for (fm_instrument::Operator& op : instrument.operators) {
        op.multiple = value(15);
        // The smallest detune gives the largest register bits: DetuneRegister turns 0 into 7 and 6
        // into 3. The two passes therefore write $70 and $3F to this row.
        op.detune = value(6);
        op.totalLevel = value(127);
        op.rateScaling = value(3);
        op.attackRate = value(31);
        op.decayRate = value(31);
        op.amplitudeModulation = largest;
        op.sustainRate = value(31);
        op.releaseRate = value(15);
        op.sustainLevel = value(15);
        op.ssgEg = largest ? 15 : 7;  // 7: off, written as 0
      }
      EXPECT_EQ(QfmProblem(fm_instrument::PackQfm(instrument)), "")
          << sensitivity << " " << largest;
    }
  }
}

TEST(DriverFile, LfoMattersWithFmsOrWithAmsOnAnAmOperator) {
  // AMS and AM are each tried alone and then together: $F0 has AMS 3 but counts only once an
  // operator has AM on, while AM on with $C0 does nothing because AMS is 0. $C1 has FMS 1, which
  // needs no operator.
  const struct {
    int byte29;
    int amOperator;  // the operator block whose AM is on, or -1
    bool uses;
  } cases[] = {
      {0xC0, -1, false}, {0xC0, 2, false}, {0xF0, -1, false},
      {0xF0, 3, true},   {0xC1, -1, true}, {0x17, 0, true},
  };
  for (const auto& c : cases) {
    std::string qfm = With(Qfm(), 29, c.byte29);
    // Bytes 13-16 are the decay rate row, which Qfm() leaves at 0, so this sets the AM bit and
    // nothing else.
    if (c.amOperator >= 0) qfm[13 + c.amOperator] = static_cast<char>(0x80);
    const LfoUse use = LfoUseOf(qfm);
    EXPECT_EQ(use.ams, (c.byte29 >> 4) & 3);
    EXPECT_EQ(use.fms, c.byte29 & 7);
    EXPECT_EQ(UsesLfo(use), c.uses) << c.byte29 << " " << c.amOperator;
  }
}

TEST(DriverFile, QsmHeaderMustCountTheFilesLength) {
  // The explicit length is needed because the literal contains zero bytes, and a plain conversion
  // would stop at the first one.
  const std::string header("\x1F\x40\x00\x00\x00\x03", 6);
  // Three samples and a pad byte: 10 bytes.
  EXPECT_TRUE(IsQsm(header, 10));
  // 9 is the length without the pad byte, 6 + 3, and must not pass.
  EXPECT_FALSE(IsQsm(header, 9));
  EXPECT_FALSE(IsQsm(header, 11));
  EXPECT_FALSE(IsQsm(header.substr(0, 5), 10));
  // A count of 0 makes the bare header a complete file.
  EXPECT_TRUE(IsQsm(std::string(6, '\0'), 6));
  EXPECT_EQ(QsmLength(0xFFFFFFFFu), 6 + 0xFFFFFFFFull + 1);
  const QsmHeader read = ReadQsmHeader(header);
  EXPECT_EQ(read.rate, 8000);
  EXPECT_EQ(read.count, 3u);
}

TEST(DriverFile, LooksLikeSaysWhatAFileSeemsToBe) {
  // The text is appended separately because a and b are hex digits and would otherwise be read as
  // part of the \x02 escape. An even count needs no pad, so the length is 6 + 2 = 8.
  const std::string qsm = std::string("\0\0\0\0\0\x02", 6) + "ab";
  // The zero-filled heads count 0 samples, which would need a size of 6, so with sizes 42 and 43
  // they fall through to the tests by size. In the 9-byte case, a count of 9 would need 6 + 9 + 1
  // = 16 bytes.
  const struct {
    std::string head;
    std::uint64_t size;
    Look look;
    const char* says;
  } cases[] = {
      {"", 0, Look::kEmpty, "an empty file"},
      {Qfm(), 30, Look::kQfm, "a QFM instrument"},
      {qsm, 8, Look::kQsm, "a QSM sample"},
      // Only the head of a long file is passed.
      {qsm.substr(0, 6) + "ab", 8, Look::kQsm, "a QSM sample"},
      {std::string("RIFF\0\0\0\0WAVEfmt ", 16), 5000, Look::kWav, "a WAV file"},
      {"Vgm \x01", 5000, Look::kVgm, "a VGM stream"},
      {std::string(30, '\0'), 42, Look::kTfi, "a TFI instrument by its size"},
      {std::string(30, '\0'), 43, Look::kVgi, "a VGI instrument by its size"},
      {std::string(30, '\x7F'), 30, Look::kOther,
       "a QFM file by its size, but its byte 0 (register $B0"},
      {std::string("\0\0\0\0\0\x09" "abc", 9), 9, Look::kOther,
       "would count 9 samples, a file of 16 bytes, but it has 9"},
      {"abc", 3, Look::kOther, "too short for either (3 bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookOf(c.head, c.size), c.look) << c.says;
    // `says` may be just a part of the message, so this searches for it and does not compare the
    // whole.
    EXPECT_NE(LooksLike(c.head, c.size).find(c.says), std::string::npos)
        << LooksLike(c.head, c.size);
  }
}

}  // namespace
}  // namespace driver_file
