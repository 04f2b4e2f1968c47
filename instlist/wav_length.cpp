/*
 * Walks the chunks of a WAV head and works out how many samples sox should make. ShapeOf turns the
 * head into frames, rate and channels, SamplesAt scales the frames to the line's rate, and
 * FallsShort holds a raw size against that count. ShapeOf gives no shape with a zero rate, since
 * SamplesAt divides by it.
 */
#include "wav_length.h"

namespace wav_length {

namespace {

// The cast keeps a byte of 0x80 or more from spreading its sign into the higher bits. The caller
// checks the bounds.
std::uint32_t Little(std::string_view bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  }
  return value;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;

}  // namespace

std::optional<WavShape> ShapeOf(std::string_view head, std::uint64_t size) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" ||
      head.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  WavShape shape;
  std::uint16_t blockAlign = 0;
  for (std::size_t at = 12; at + kChunkHeader <= head.size();) {
    const std::string_view id = head.substr(at, 4);
    const std::uint32_t length = Little(head, at + 4, 4);
    const std::size_t body = at + kChunkHeader;
    if (id == "fmt ") {
      if (length < 16 || body + 16 > head.size()) return std::nullopt;
      const auto format = static_cast<std::uint16_t>(Little(head, body, 2));
      if (format != kPcm && format != kFloat && format != kExtensible) {
        return std::nullopt;
      }
      shape.channels = static_cast<std::uint16_t>(Little(head, body + 2, 2));
      shape.rate = Little(head, body + 4, 4);
      blockAlign = static_cast<std::uint16_t>(Little(head, body + 12, 2));
    } else if (id == "data") {
      // blockAlign is still 0 when data comes before fmt, and the frame count below divides by it.
      if (blockAlign == 0 || shape.rate == 0 || shape.channels == 0) {
        return std::nullopt;
      }
      // A data chunk longer than the file (as a stream writer leaves it)
      // holds what the file has.
      const std::uint64_t there = size > body ? size - body : 0;
      shape.frames = (length < there ? length : there) / blockAlign;
      return shape;
    }
    // A chunk of odd length is followed by a pad byte, so a 3-byte body moves on by 4.
    at = body + length + (length & 1);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> SamplesAt(const WavShape& shape,
                                       const std::string& rate) {
  if (rate.empty()) return shape.frames;
  std::uint64_t target = 0;
  for (const char c : rate) {
    if (c < '0' || c > '9' || target > 100000000) return std::nullopt;
    target = target * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (target == 0) return std::nullopt;
  // Half the divisor is added so the division rounds to the nearest: 3 frames from 44100 to 8000
  // give (24000 + 22050) / 44100 = 1.
  return (shape.frames * target + shape.rate / 2) / shape.rate;
}

bool FallsShort(std::uint64_t rawSize, std::uint64_t samples) {
  // The resampler may round the length by a sample or so either way.
  const std::uint64_t slack = 2 + samples / 1000;
  // The slack is added here because samples - slack would wrap for small counts.
  return rawSize + slack < samples;
}

}  // namespace wav_length
