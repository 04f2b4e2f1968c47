// How many samples sox makes of a WAV file for a wav line: its frame count,
// rate and channels read from its header, resampled to one channel at the
// line's rate. instlist holds sox's tmp.raw against it, since sox on a full
// disk exits 0 with a tmp.raw cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wav_length {

// The bytes of a WAV file's start that FramesOf reads at most.
constexpr std::size_t kHeadBytes = 4096;

// What the header of a plain RIFF/WAVE file of PCM or float samples says.
struct WavShape {
  std::uint64_t frames = 0;
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
};

// The shape of the WAV file of `size` bytes whose first bytes are `head`
// (up to kHeadBytes): the frames its data chunk holds (as far as the file
// reaches). None for a file that is not a plain RIFF/WAVE file with a
// "fmt " chunk of PCM, float or extensible samples before its "data"
// chunk within the head.
std::optional<WavShape> ShapeOf(std::string_view head, std::uint64_t size);

// The samples sox writes of `shape` at the line's `rate` (its rate field; an
// empty one keeps the file's rate), one channel of 8 bits. None when the
// rate field is no whole number sox would take.
std::optional<std::uint64_t> SamplesAt(const WavShape& shape,
                                       const std::string& rate);

// True when `rawSize` bytes fall short of `samples` by more than the
// resampler's rounding.
bool FallsShort(std::uint64_t rawSize, std::uint64_t samples);

}  // namespace wav_length
