/*
 * Turns the bytes of a TFI or VGI instrument into an Instrument, and an Instrument into the 30
 * bytes of a QFM file. ParseInstrument checks the size, the leading bytes and all four operator
 * blocks before it stores anything, so on failure `instrument` is unchanged and `why` describes
 * the first problem found. The source formats keep each operator's fields together, while PackQfm
 * writes one register row at a time across the four operators. PackQfm checks no ranges: its sums
 * give the right bits only for values within the limits that parsing enforces.
 */
#include "fm_instrument.h"

#include "messages.h"

namespace fm_instrument {

namespace {

constexpr std::uint8_t kAmBit = 0x80;
constexpr std::uint8_t kLfoSensitivityBits = 0x37;  // AMS bits 4-5, FMS 0-2
constexpr std::uint8_t kBothSpeakers = 0xC0;
constexpr std::uint8_t kSsgEgOn = 8;

// The fields of an operator block, in file order, with their largest value.
// The decay rate byte also carries the AM flag in bit 7.
struct OperatorField {
  const char* name;
  int max;
};
// The index is the byte's place in the block. ReadOperatorBlock repeats this order with literal
// indices and kDecayRateByte points into it, so all three must change together.
constexpr OperatorField kOperatorFields[kOperatorBlockSize] = {
    {"multiple", 15},    {"detune", 6},       {"total level", 127},
    {"rate scaling", 3}, {"attack rate", 31}, {"decay rate", 31},
    {"sustain rate", 31}, {"release rate", 15}, {"sustain level", 15},
    {"SSG-EG", 15}};
constexpr std::size_t kDecayRateByte = 5;

// The result is always false, so that a check can read `ok || BadValue(...)` and fill `why` only
// on failure.
bool BadValue(std::size_t offset, const std::string& field, int value,
              const std::string& allowed, std::string* why) {
  *why = "byte " + std::to_string(offset) + " (" + field + ") is " +
         std::to_string(value) + ", allowed " + allowed;
  return false;
}

std::string Range(int max) { return "0-" + std::to_string(max); }

// Checks one byte against 0..max.
bool CheckRange(const std::string& bytes, std::size_t offset,
                const std::string& field, int max, std::string* why) {
  // Without the unsigned cast, a byte above 127 could turn negative and pass the test against
  // `max`.
  const int value = static_cast<std::uint8_t>(bytes[offset]);
  return value <= max || BadValue(offset, field, value, Range(max), why);
}

bool CheckOperatorBlock(const std::string& bytes, std::size_t start, int block,
                        std::string* why) {
  const std::string ofOperator = " of " + OperatorName(block);
  for (std::size_t i = 0; i < kOperatorBlockSize; ++i) {
    const std::size_t offset = start + i;
    const std::string field =
        common::StoredWords(kOperatorFields[i].name) + ofOperator;
    if (i == kDecayRateByte) {
      const int value = static_cast<std::uint8_t>(bytes[offset]);
      // Bit 7 is cleared before the comparison: 159 becomes 31 and passes, while 64 stays 64 and
      // 160 becomes 32, so both are refused.
      if ((value & ~kAmBit) > kOperatorFields[i].max) {
        return BadValue(offset, field, value,
                        "0-31, or 128-159 with bit 7 (AM)", why);
      }
      continue;
    }
    if (!CheckRange(bytes, offset, field, kOperatorFields[i].max, why)) {
      return false;
    }
  }
  return true;
}

// Reads without checks, so the block must have passed CheckOperatorBlock first.
Operator ReadOperatorBlock(const std::string& bytes, std::size_t start) {
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[start + i]); };
  Operator op;
  op.multiple = at(0);
  op.detune = at(1);
  op.totalLevel = at(2);
  op.rateScaling = at(3);
  op.attackRate = at(4);
  // The byte is split in two: 159 gives decay rate 31 here and AM on in the next line.
  op.decayRate = at(5) & ~kAmBit;
  op.amplitudeModulation = (at(5) & kAmBit) != 0;
  op.sustainRate = at(6);
  op.releaseRate = at(7);
  op.sustainLevel = at(8);
  op.ssgEg = at(9);
  return op;
}

bool CheckLfoSensitivity(const std::string& bytes, std::size_t offset,
                         std::string* why) {
  const int value = static_cast<std::uint8_t>(bytes[offset]);
  // Bits 3, 6 and 7 must be clear. PackQfm adds the speaker bits to this value, and a set bit 6 or
  // 7 would carry into them.
  return (value & ~kLfoSensitivityBits) == 0 ||
         BadValue(offset, common::StoredWords("AMS and FMS"), value,
                  "AMS 0-3 in bits 4-5 and FMS 0-7 in bits 0-2, other bits 0",
                  why);
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

std::string OperatorName(int block) {
  // The second and third blocks are crossed over: block 1 is "operator 2, the chip's operator 3".
  static constexpr int kChipOperator[kOperatorCount] = {1, 3, 2, 4};
  return "operator " + std::to_string(block + 1) + ", the chip's operator " +
         std::to_string(kChipOperator[block]);
}

std::size_t SourceSize(SourceFormat format) {
  return format == SourceFormat::kTfi ? kTfiSize : kVgiSize;
}

const char* FormatName(SourceFormat format) {
  return format == SourceFormat::kTfi ? "TFI" : "VGI";
}

bool ParseInstrument(const std::string& bytes, SourceFormat format,
                     Instrument* instrument, std::string* why) {
  const std::size_t size = SourceSize(format);
  // An exact match is required, because the reads below index the string without bounds checks.
  if (bytes.size() != size) {
    *why = "is " + std::to_string(bytes.size()) + " bytes, a " +
           FormatName(format) + " instrument is exactly " +
           std::to_string(size) + " bytes";
    return false;
  }
  // Where the operator blocks start. VGI has the extra AMS and FMS byte at offset 2, so its blocks
  // begin at 3 and end at 3 + 4 * 10 = 43; those of TFI begin at 2 and end at 42.
  const std::size_t blocks = format == SourceFormat::kVgi ? 3 : 2;
  if (!CheckRange(bytes, 0, common::StoredWords("algorithm"), 7, why) ||
      !CheckRange(bytes, 1, common::StoredWords("feedback"), 7, why) ||
      (format == SourceFormat::kVgi && !CheckLfoSensitivity(bytes, 2, why))) {
    return false;
  }
  for (int i = 0; i < kOperatorCount; ++i) {
    if (!CheckOperatorBlock(bytes, blocks + i * kOperatorBlockSize, i, why)) {
      return false;
    }
  }

  // Nothing can fail from here on, which is why storing starts only now.
  instrument->algorithm = static_cast<std::uint8_t>(bytes[0]);
  instrument->feedback = static_cast<std::uint8_t>(bytes[1]);
  // TFI has no byte for this, so 0 is stored and PackQfm writes just the speaker bits, $C0.
  instrument->lfoSensitivity =
      format == SourceFormat::kVgi ? static_cast<std::uint8_t>(bytes[2]) : 0;
  for (int i = 0; i < kOperatorCount; ++i) {
    instrument->operators[i] =
        ReadOperatorBlock(bytes, blocks + i * kOperatorBlockSize);
  }
  return true;
}

std::uint8_t DetuneRegister(std::uint8_t detune) {
  // Source value 3 means no detune. Values from 3 up map to 0-3, and lower ones set bit 2 and
  // count the distance from 3: 2 gives 5, 1 gives 6 and 0 gives 7.
  return detune >= 3 ? Byte(detune - 3) : Byte(4 + (3 - detune));
}

std::string PackQfm(const Instrument& instrument) {
  std::string qfm;
  qfm.reserve(kQfmSize);
  auto put = [&](int value) { qfm.push_back(static_cast<char>(Byte(value))); };
  // One register row at a time, each holding the four operators in order.
  auto row = [&](auto value) {
    for (const Operator& op : instrument.operators) put(value(op));
  };
  // The largest values give 7 * 8 + 7 = 63, or $3F, the highest byte 0 that QfmProblem accepts.
  // The rows that follow must keep the order of kOperatorRows in driver_file.cpp.
  put(instrument.feedback * 8 + instrument.algorithm);  // $B0
  row([](const Operator& op) { return DetuneRegister(op.detune) * 16 + op.multiple; });
  row([](const Operator& op) { return op.totalLevel; });
  // At most 3 * 64 + 31 = 223, or $DF, so bit 5 always stays clear.
  row([](const Operator& op) { return op.rateScaling * 64 + op.attackRate; });
  row([](const Operator& op) {
    return (op.amplitudeModulation ? 128 : 0) + op.decayRate;
  });
  row([](const Operator& op) { return op.sustainRate; });
  // Sustain level takes the upper four bits, although the source block stores release rate first.
  row([](const Operator& op) { return op.sustainLevel * 16 + op.releaseRate; });
  // Values 1-7 leave SSG-EG off and are written as 0, the one form of "off" that QfmProblem
  // accepts.
  row([](const Operator& op) { return op.ssgEg >= kSsgEgOn ? op.ssgEg : 0; });
  put(kBothSpeakers + instrument.lfoSensitivity);  // $B4
  return qfm;
}

}  // namespace fm_instrument
