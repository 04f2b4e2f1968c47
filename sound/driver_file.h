// The sound driver's own files as it reads them: what makes 30 bytes a QFM
// instrument and a header a QSM sample's, and what a file that is neither
// looks like. Pure rules on bytes: no file access, no chip. Every program
// that judges or plays a driver file uses these, so they agree on which
// files are which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver_file {

// The bytes of a file's start that the functions below read (a QFM file
// whole, a WAV or QSM header): a caller may pass only these of a longer
// file, with the file's size.
constexpr std::size_t kHeadSize = 30;

// The chip register that QFM byte `offset` (0-29) is written to: $B0, the
// operators' registers ($30-$9C, each operator at its own slot), $B4.
std::uint8_t QfmRegister(std::size_t offset);

// What is wrong with `qfm` as a QFM file: its size, or the first byte that
// no QFM file holds, with its offset, its register and its field, or "".
// A QFM file holds what the converters write, and any speakers in byte 29
// (a file made by hand may play on one speaker or none).
std::string QfmProblem(std::string_view qfm);

// How a QFM instrument uses the chip's LFO: AMS (0-3) and FMS (0-7) from
// byte 29, and whether any operator has AM on. `qfm` has passed QfmProblem.
struct LfoUse {
  int ams = 0;
  int fms = 0;
  bool amOperator = false;
};
LfoUse LfoUseOf(std::string_view qfm);

// True when the LFO changes how the instrument sounds: FMS above 0, or AMS
// above 0 with an operator whose AM is on.
bool UsesLfo(const LfoUse& use);

// The header of a QSM file.
struct QsmHeader {
  std::uint16_t rate = 0;  // 0: the driver's default rate
  std::uint32_t count = 0;
};

// The length of a QSM file whose header counts `count` samples.
std::uint64_t QsmLength(std::uint32_t count);

// True when `head`, the first bytes of a file of `size` bytes, holds a QSM
// header whose sample count gives that size.
bool IsQsm(std::string_view head, std::uint64_t size);

// The header at the start of `head` (at least 6 bytes).
QsmHeader ReadQsmHeader(std::string_view head);

// What a file looks like, judged by its first bytes and its size.
enum class Look {
  kEmpty,
  kQfm,  // passes QfmProblem
  kQsm,  // passes IsQsm
  kWav,  // a RIFF/WAVE header
  kVgm,  // a VGM stream
  kTfi,  // 42 bytes
  kVgi,  // 43 bytes
  kOther,
};
Look LookOf(std::string_view head, std::uint64_t size);

// The same in words, for a message: "a WAV file", "a TFI instrument by its
// size (tfi2qfm makes a QFM file of it)", "a QFM file by its size, but its
// byte 0 ... ", or what its size says it is not.
std::string LooksLike(std::string_view head, std::uint64_t size);

}  // namespace driver_file
