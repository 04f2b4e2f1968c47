/*
 * Checks instrument conversion and refusal against literal registers and messages. Tfi and Vgi
 * build source files around the same four operator blocks, so one table of expected rows,
 * kQfmRows, serves both formats and only the final $B4 byte is given apart. Convert parses and
 * packs for the tests that expect success; Refusal returns the parser's message for the others.
 * Messages are compared whole, so rewording one in the parser means changing it here too.
 */
#include "fm_instrument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fm_instrument {
namespace {

std::string Bytes(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Reading the byte as unsigned keeps both indexes in 0-15: 0x9F gives 9, then 15. A negative
  // char would index before kDigits.
  for (unsigned char c : bytes) {
    // The space goes before each byte but the first, so none trails; kQfmRows does end in one,
    // ready for the last byte.
    if (!hex.empty()) hex += ' ';
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Algorithm 5, feedback 6, and four operators that between them use the
// edges of every field: the smallest and largest values, every detune side,
// AM on and off, SSG-EG off (0 and 7) and on (8 and 15).
const std::vector<int> kOperatorBlocks = {
    // mul dt  tl  rs  ar  dr    sr  rr  sl  ssg
    1, 0, 35, 2, 31, 0x85, 2, 7, 4, 0,          // operator 1: AM, detune 0
    15, 6, 127, 3, 20, 31, 31, 15, 15, 15,      // operator 2: every maximum
    0, 3, 0, 0, 0, 0, 0, 0, 0, 7,               // operator 3: zeros, SSG-EG 7
    2, 4, 18, 1, 25, 0x80 | 12, 3, 9, 2, 8};    // operator 4: AM, SSG-EG 8

// Algorithm 5 and feedback 6, then 4 blocks of 10 bytes, make 42 bytes, with block n (from 0) at
// offset 2 + 10 * n.
std::string Tfi() {
  std::vector<int> values = {5, 6};
  values.insert(values.end(), kOperatorBlocks.begin(), kOperatorBlocks.end());
  return Bytes(values);
}

// The extra third byte makes 43 and moves block n to offset 3 + 10 * n.
std::string Vgi(int lfoSensitivity) {
  std::vector<int> values = {5, 6, lfoSensitivity};
  values.insert(values.end(), kOperatorBlocks.begin(), kOperatorBlocks.end());
  return Bytes(values);
}

// The registers of the instrument above, row by row, operators 1 to 4.
const char kQfmRows[] =
    "35 "           // $B0: feedback 6 * 8 + algorithm 5
    "71 3F 00 12 "  // $30: detune register * 16 + multiple
    "23 7F 00 12 "  // $40: total level
    "9F D4 00 59 "  // $50: rate scaling * 64 + attack rate
    "85 1F 00 8C "  // $60: AM * 128 + decay rate
    "02 1F 00 03 "  // $70: sustain rate
    "47 FF 00 29 "  // $80: sustain level * 16 + release rate
    "00 0F 00 08 ";  // $90: SSG-EG, below 8 written as 0

std::string Convert(const std::string& bytes, SourceFormat format) {
  Instrument instrument;
  std::string why;
  // EXPECT, because ASSERT needs a function returning void. After a refusal the run goes on and
  // packs the untouched default instrument, so the calling test's comparison fails too.
  EXPECT_TRUE(ParseInstrument(bytes, format, &instrument, &why)) << why;
  return PackQfm(instrument);
}

// Why ParseInstrument refuses `bytes`; "" (a failed expectation) when it
// does not.
std::string Refusal(const std::string& bytes, SourceFormat format) {
  Instrument instrument;
  std::string why;
  EXPECT_FALSE(ParseInstrument(bytes, format, &instrument, &why));
  return why;
}

// Detune 3 is the centre and gives 0; 4 to 6 give 1 to 3. Below the centre, 2, 1 and 0 give 5, 6
// and 7, which is 4 plus the distance from 3.
TEST(FmInstrument, DetuneRegisterTable) {
  const int expected[] = {7, 6, 5, 0, 1, 2, 3};
  for (int d = 0; d <= 6; ++d) {
    EXPECT_EQ(DetuneRegister(static_cast<std::uint8_t>(d)), expected[d]) << d;
  }
}

TEST(FmInstrument, TfiPacksEveryRegisterAndBothSpeakers) {
  const std::string qfm = Convert(Tfi(), SourceFormat::kTfi);
  ASSERT_EQ(qfm.size(), kQfmSize);
  EXPECT_EQ(Hex(qfm), std::string(kQfmRows) + "C0");
}

// The last byte is 0xC0 plus the sensitivity byte: 0x32 (AMS 3, FMS 2) gives F2. The unchanged
// rows before it show that the operators were read from offset 3.
TEST(FmInstrument, VgiReadsOperatorsAfterItsSensitivityByte) {
  struct Case {
    int lfoSensitivity;
    const char* b4;
  } cases[] = {{0x00, "C0"}, {0x32, "F2"}, {0x37, "F7"}, {0x05, "C5"}};
  for (const Case& c : cases) {
    const std::string qfm = Convert(Vgi(c.lfoSensitivity), SourceFormat::kVgi);
    EXPECT_EQ(Hex(qfm), std::string(kQfmRows) + c.b4) << c.lfoSensitivity;
  }
}

// Zero is in range for each field, so only the length can cause the refusal. The 43-byte TFI and
// 42-byte VGI cases have the other format's right size, so the size must be judged by the format
// passed in.
TEST(FmInstrument, WrongSizeIsRejected) {
  struct Case {
    SourceFormat format;
    std::size_t size;
    const char* message;
  } cases[] = {
      {SourceFormat::kTfi, 0, "is 0 bytes, a TFI instrument is exactly 42 bytes"},
      {SourceFormat::kTfi, 41, "is 41 bytes, a TFI instrument is exactly 42 bytes"},
      {SourceFormat::kTfi, 43, "is 43 bytes, a TFI instrument is exactly 42 bytes"},
      {SourceFormat::kVgi, 42, "is 42 bytes, a VGI instrument is exactly 43 bytes"},
      {SourceFormat::kVgi, 44, "is 44 bytes, a VGI instrument is exactly 43 bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(std::string(c.size, '\0'), c.format), c.message);
  }
}

// Offset 13 is 2 + 10 * 1 + 1, the detune of block 1, which the message calls operator 2 and the
// chip's operator 3. In a decay rate bit 7 is the AM flag, so 160 (128 + 32) is refused for its
// low bits, just as 32 is.
TEST(FmInstrument, ValueOutOfRangeNamesOffsetFieldAndRange) {
  struct Case {
    SourceFormat format;
    std::size_t offset;
    int value;
    const char* message;
  } cases[] = {
      {SourceFormat::kTfi, 0, 8, "byte 0 (algorithm) is 8, allowed 0-7"},
      {SourceFormat::kTfi, 1, 255, "byte 1 (feedback) is 255, allowed 0-7"},
      {SourceFormat::kTfi, 2, 16,
       "byte 2 (multiple of operator 1, the chip's operator 1) is 16, allowed 0-15"},
      {SourceFormat::kTfi, 13, 7,
       "byte 13 (detune of operator 2, the chip's operator 3) is 7, allowed 0-6"},
      {SourceFormat::kTfi, 24, 128,
       "byte 24 (total level of operator 3, the chip's operator 2) is 128, allowed 0-127"},
      {SourceFormat::kTfi, 35, 4,
       "byte 35 (rate scaling of operator 4, the chip's operator 4) is 4, allowed 0-3"},
      {SourceFormat::kTfi, 16, 40,
       "byte 16 (attack rate of operator 2, the chip's operator 3) is 40, "
       "allowed 0-31"},
      {SourceFormat::kTfi, 6, 32,
       "byte 6 (attack rate of operator 1, the chip's operator 1) is 32, allowed 0-31"},
      {SourceFormat::kTfi, 17, 32,
       "byte 17 (decay rate of operator 2, the chip's operator 3) is 32, allowed 0-31, or 128-159 with bit 7 (AM)"},
      {SourceFormat::kTfi, 17, 0xA0,
       "byte 17 (decay rate of operator 2, the chip's operator 3) is 160, allowed 0-31, or 128-159 with bit 7 (AM)"},
      {SourceFormat::kTfi, 28, 32,
       "byte 28 (sustain rate of operator 3, the chip's operator 2) is 32, allowed 0-31"},
      {SourceFormat::kTfi, 39, 16,
       "byte 39 (release rate of operator 4, the chip's operator 4) is 16, allowed 0-15"},
      {SourceFormat::kTfi, 10, 16,
       "byte 10 (sustain level of operator 1, the chip's operator 1) is 16, allowed 0-15"},
      {SourceFormat::kTfi, 41, 16,
       "byte 41 (SSG-EG of operator 4, the chip's operator 4) is 16, allowed 0-15"},
      {SourceFormat::kVgi, 2, 0x08,
       "byte 2 (AMS and FMS) is 8, allowed AMS 0-3 in bits 4-5 and FMS 0-7 in "
       "bits 0-2, other bits 0"},
      {SourceFormat::kVgi, 2, 0x40,
       "byte 2 (AMS and FMS) is 64, allowed AMS 0-3 in bits 4-5 and FMS 0-7 in "
       "bits 0-2, other bits 0"},
      {SourceFormat::kVgi, 3, 16,
       "byte 3 (multiple of operator 1, the chip's operator 1) is 16, allowed 0-15"},
      {SourceFormat::kVgi, 42, 16,
       "byte 42 (SSG-EG of operator 4, the chip's operator 4) is 16, allowed 0-15"},
  };
  for (const Case& c : cases) {
    // A valid file with a single byte replaced, so the message can only come from that byte.
    std::string bytes = c.format == SourceFormat::kTfi ? Tfi() : Vgi(0);
    bytes[c.offset] = static_cast<char>(c.value);
    EXPECT_EQ(Refusal(bytes, c.format), c.message);
  }
}

// Byte 40 is 2 + 10 * 3 + 8. Both bytes are out of range, and the message must name the lower
// offset, whichever was set first.
TEST(FmInstrument, FirstBadFieldInFileOrderIsReported) {
  std::string bytes = Tfi();
  bytes[40] = 16;  // operator 4 sustain level
  bytes[4] = static_cast<char>(200);  // operator 1 total level
  EXPECT_EQ(Refusal(bytes, SourceFormat::kTfi),
            "byte 4 (total level of operator 1, the chip's operator 1) is 200, allowed 0-127");
}

}  // namespace
}  // namespace fm_instrument
