// Fuzz target: any bytes as a TFI and as a VGI instrument file, both as they
// are and cut or padded with zeros to the format's size.
//
// Either the conversion succeeds and the 30 QFM bytes are exactly what a
// direct reading of the input gives, register by register, or it fails with
// one message that names the first bad byte's offset and its allowed range
// (or the size, for a file of the wrong size). Never both, never neither:
// the plain check below decides which of the two must happen.
#include <cstdint>
#include <string>

#include "fm_instrument.h"
#include "fuzz_check.h"

namespace {

using fm_instrument::SourceFormat;
using fuzz_check::Require;

struct Limit {
  int max;            // largest value allowed
  bool amFlag;        // bit 7 is the AM flag, allowed on top of max
  const char* range;  // how the message shows the allowed range
};

// The operator block's bytes: multiple, detune, total level, rate scaling,
// attack rate, decay rate (+AM), sustain rate, release rate, sustain level,
// SSG-EG.
const Limit kOperatorLimits[10] = {
    {15, false, "0-15"}, {6, false, "0-6"},  {127, false, "0-127"},
    {3, false, "0-3"},   {31, false, "0-31"}, {31, true, "128-159"},
    {31, false, "0-31"}, {15, false, "0-15"}, {15, false, "0-15"},
    {15, false, "0-15"}};

// Offset of the first byte out of its range, or -1 when every byte fits.
// `range` receives what the message must show for it.
int FirstBadByte(const std::string& b, bool vgi, std::string* range) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  if (byte(0) > 7) return *range = "0-7", 0;
  if (byte(1) > 7) return *range = "0-7", 1;
  if (vgi && (byte(2) & ~0x37) != 0) return *range = "bits 4-5", 2;
  const size_t first = vgi ? 3 : 2;
  for (size_t i = 0; i < 40; ++i) {
    const Limit& limit = kOperatorLimits[i % 10];
    const int value = limit.amFlag ? (byte(first + i) & 0x7F) : byte(first + i);
    if (value > limit.max) return *range = limit.range, int(first + i);
  }
  return -1;
}

// The QFM file read straight off the format tables.
std::string ExpectedQfm(const std::string& b, bool vgi) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  const size_t first = vgi ? 3 : 2;
  std::string q(30, '\0');
  q[0] = char(byte(1) * 8 + byte(0));
  for (int op = 0; op < 4; ++op) {
    auto field = [&](size_t i) { return byte(first + 10 * op + i); };
    const int d = field(1);
    const int detune = d >= 3 ? d - 3 : 4 + (3 - d);
    q[1 + op] = char(detune * 16 + field(0));
    q[5 + op] = char(field(2));
    q[9 + op] = char(field(3) * 64 + field(4));
    q[13 + op] = char((field(5) >> 7) * 128 + (field(5) & 0x1F));
    q[17 + op] = char(field(6));
    q[21 + op] = char(field(8) * 16 + field(7));
    q[25 + op] = char(field(9) >= 8 ? field(9) : 0);
  }
  const int ams = vgi ? (byte(2) >> 4) & 3 : 0;
  const int fms = vgi ? byte(2) & 7 : 0;
  q[29] = char(0xC0 + ams * 16 + fms);
  return q;
}

void Check(const std::string& bytes, SourceFormat format) {
  const bool vgi = format == SourceFormat::kVgi;
  const size_t size = vgi ? 43 : 42;
  fm_instrument::Instrument instrument;
  std::string error;
  const bool parsed =
      fm_instrument::ParseInstrument(bytes, format, &instrument, &error);

  if (bytes.size() != size) {
    Require(!parsed, "a file of the wrong size is refused");
    Require(error.find("is " + std::to_string(bytes.size()) + " bytes") !=
                    std::string::npos &&
                error.find("exactly " + std::to_string(size) + " bytes") !=
                    std::string::npos,
            "the size message names the size and the one allowed");
    return;
  }
  std::string range;
  const int bad = FirstBadByte(bytes, vgi, &range);
  if (bad >= 0) {
    Require(!parsed, "a byte out of range is refused");
    Require(error.rfind("byte " + std::to_string(bad) + " (", 0) == 0,
            "the message names the first bad byte's offset");
    Require(error.find("allowed") != std::string::npos &&
                error.find(range) != std::string::npos,
            "the message names the allowed range");
    Require(error.find('\n') == std::string::npos, "the message is one line");
    return;
  }
  Require(parsed, "a file with every byte in range converts");
  const std::string qfm = fm_instrument::PackQfm(instrument);
  Require(qfm.size() == 30, "a QFM file is 30 bytes");
  Require(qfm == ExpectedQfm(bytes, vgi),
          "every QFM register byte is what the input's fields give");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (SourceFormat format : {SourceFormat::kTfi, SourceFormat::kVgi}) {
    Check(bytes, format);
    std::string fitted = bytes;
    fitted.resize(fm_instrument::SourceSize(format), '\0');
    Check(fitted, format);
  }
  return 0;
}
