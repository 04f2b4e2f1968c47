// Fuzz target: any bytes as a driver file handed to the preview.
//
// The file is taken as QFM or QSM exactly when the rules of driver_file say
// so (a file of both kinds by its name's extension), and otherwise refused
// in one line. A QFM file becomes a VGM stream that reads back as the
// chip's LFO register, then each of the 30 bytes unchanged at its register,
// and ends where its header says. A QSM file plays each sample held at the
// rate it gives (or the default rate for 0) for as long as the count says,
// or is refused as longer than a preview when it would play for more than
// 600 seconds. The chip itself is not run: it is libgme's, not ours.
//
// Input: byte 0 holds the LFO (bit 3 on, bits 0-2 rate) and the name's
// extension (bit 4: .qsm, else .qfm), bytes 1-2 the default rate
// (big-endian, 0 taken as 1); the rest is the file.
#include <cstdint>
#include <map>
#include <string>

#include "driver_file.h"
#include "fm_stream.h"
#include "fuzz_check.h"
#include "preview.h"

namespace {

using fuzz_check::Require;

// The most samples a QSM preview renders here, to keep each input quick.
constexpr uint64_t kMaxRendered = 1u << 20;

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
  return value;
}

void CheckQfmStream(const std::string& file, int lfo) {
  const note::FmPitch pitch{1234, 4};
  const std::string stream = fm_stream::NoteStream(file, pitch, lfo, 100, 200);
  Require(stream.size() > 0x40 && stream.compare(0, 4, "Vgm ") == 0,
          "the stream starts with a VGM header");
  Require(Le32(stream, 4) == stream.size() - 4,
          "the header's end offset is the stream's length");
  Require(uint8_t(stream.back()) == 0x66, "the stream ends with its end mark");
  // The register writes before the key-on, in order.
  std::map<int, int> registers;
  int first = -1;
  size_t at = 0x40;
  while (at + 3 <= stream.size() && uint8_t(stream[at]) == 0x52) {
    const int reg = uint8_t(stream[at + 1]);
    if (reg == 0x28 && uint8_t(stream[at + 2]) == 0xF0) break;  // key-on
    if (first < 0) first = reg;
    registers[reg] = uint8_t(stream[at + 2]);
    at += 3;
  }
  Require(first == 0x22, "the LFO is set first");
  Require(registers[0x22] == (lfo >= 0 ? 0x08 | lfo : 0),
          "the LFO register holds the rate asked for, or off");
  for (size_t offset = 0; offset < 30; ++offset) {
    const auto found = registers.find(driver_file::QfmRegister(offset));
    Require(found != registers.end() && found->second == uint8_t(file[offset]),
            "every QFM byte reaches its register unchanged");
  }
}

void CheckQsm(const std::string& file, const std::string& name,
              const preview::Options& options) {
  const driver_file::QsmHeader header = driver_file::ReadQsmHeader(file);
  const uint32_t rate = header.rate == 0 ? options.defaultRate : header.rate;
  const uint64_t expected = (uint64_t{header.count} * 44100 + rate - 1) / rate;
  const bool tooLong = header.count > uint64_t{rate} * 600;
  if (!tooLong && expected > kMaxRendered) return;
  preview::Rendered rendered;
  std::string why;
  const bool rendersOk = preview::Render(file, name, options, &rendered, &why);
  if (tooLong) {
    Require(!rendersOk && why.find("longer than the 600 seconds") !=
                              std::string::npos,
            "a sample longer than a preview is refused");
    return;
  }
  Require(rendersOk, "a QSM file renders");
  Require(rendered.header.rate == header.rate &&
              rendered.header.count == header.count && rendered.playedRate == rate,
          "the header and the rate played are the file's");
  Require(rendered.samples.size() == expected,
          "a sample plays for as long as its count at its rate");
  for (uint64_t j = 0; j < expected; ++j) {
    const int value = uint8_t(file[6 + j * rate / 44100]);
    Require(rendered.samples[j] == (value - 128) * 256,
            "each sample is held until the next at the rate played");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int lfo = (data[0] & 0x08) != 0 ? data[0] & 7 : preview::kLfoOff;
  const std::string name = (data[0] & 0x10) != 0 ? "f.qsm" : "f.qfm";
  preview::Options options;
  options.defaultRate = static_cast<uint16_t>(data[1] << 8 | data[2]);
  if (options.defaultRate == 0) options.defaultRate = 1;
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);

  const bool qfm = driver_file::QfmProblem(file).empty();
  const bool qsm = driver_file::IsQsm(file, file.size());
  preview::FileKind kind;
  std::string why;
  const bool identified = preview::Identify(file, name, &kind, &why);
  Require(identified == (qfm || qsm), "a file is taken exactly by the rules");
  if (!identified) {
    Require(!why.empty() && why.find('\n') == std::string::npos,
            "a refused file is said so in one line");
    return 0;
  }
  const preview::FileKind expected =
      qfm && qsm ? (name == "f.qsm" ? preview::FileKind::kQsm
                                    : preview::FileKind::kQfm)
                 : (qfm ? preview::FileKind::kQfm : preview::FileKind::kQsm);
  Require(kind == expected, "a file of both kinds goes by its extension");
  if (kind == preview::FileKind::kQfm) {
    CheckQfmStream(file, lfo);
  } else {
    CheckQsm(file, name, options);
  }
  return 0;
}
