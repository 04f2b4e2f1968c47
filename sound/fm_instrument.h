// FM instruments: the TFI and VGI instrument files read, checked field by
// field, and packed into the 30 register bytes of a QFM file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fm_instrument {

constexpr std::size_t kTfiSize = 42;
constexpr std::size_t kVgiSize = 43;
constexpr std::size_t kQfmSize = 30;
constexpr int kOperatorCount = 4;
constexpr std::size_t kOperatorBlockSize = 10;

enum class SourceFormat { kTfi, kVgi };

// One operator block as the source file holds it.
struct Operator {
  std::uint8_t multiple = 0;
  std::uint8_t detune = 3;  // 0-6, 3 is no detune
  std::uint8_t totalLevel = 0;
  std::uint8_t rateScaling = 0;
  std::uint8_t attackRate = 0;
  std::uint8_t decayRate = 0;
  bool amplitudeModulation = false;
  std::uint8_t sustainRate = 0;
  std::uint8_t releaseRate = 0;
  std::uint8_t sustainLevel = 0;
  std::uint8_t ssgEg = 0;  // 0-15; below 8 is off
};

struct Instrument {
  std::uint8_t algorithm = 0;
  std::uint8_t feedback = 0;
  // Register $B4's sensitivity bits: AMS in bits 4-5, FMS in bits 0-2.
  std::uint8_t lfoSensitivity = 0;
  Operator operators[kOperatorCount];
};

// An operator block (0-3, in file order) as a musician's editor names it,
// with the chip's own number for it: the file's blocks fill the chip's
// register slots +0, +4, +8 and +12, which are its operators 1, 3, 2 and 4.
// "operator 2, the chip's operator 3" for block 1.
std::string OperatorName(int block);

// Size of a source file of `format`, and its name in messages ("TFI", "VGI").
std::size_t SourceSize(SourceFormat format);
const char* FormatName(SourceFormat format);

// Reads and checks the whole source file. Returns false with what is wrong
// in `why`: the size, or the first bad field with its byte offset, its name
// (an operator's field with OperatorName), its value and the allowed range;
// `instrument` is then left as it was.
bool ParseInstrument(const std::string& bytes, SourceFormat format,
                     Instrument* instrument, std::string* why);

// The chip's detune register value for the file's detune 0-6.
std::uint8_t DetuneRegister(std::uint8_t detune);

// The 30 bytes of the QFM file.
std::string PackQfm(const Instrument& instrument);

}  // namespace fm_instrument
