#include "audio_encoding.h"

#include <cmath>

namespace audio_encoding {

namespace {

void PutLittle(std::string* out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// A canonical header of an 8-bit mono PCM WAV file of `dataBytes` bytes.
std::string WavHeader(std::uint32_t rate, std::uint32_t dataBytes) {
  std::string wav = "RIFF";
  PutLittle(&wav, 36 + dataBytes + (dataBytes & 1), 4);
  wav += "WAVEfmt ";
  PutLittle(&wav, 16, 4);
  PutLittle(&wav, 1, 2);  // PCM
  PutLittle(&wav, 1, 2);  // mono
  PutLittle(&wav, rate, 4);
  PutLittle(&wav, rate, 4);  // bytes a second
  PutLittle(&wav, 1, 2);     // bytes a frame
  PutLittle(&wav, 8, 2);     // bits a sample
  wav += "data";
  PutLittle(&wav, dataBytes, 4);
  return wav;
}

}  // namespace

Encoded SampleWav(const std::string& samples, std::uint32_t rate) {
  Encoded encoded;
  const auto size = static_cast<std::uint32_t>(samples.size());
  encoded.bytes = WavHeader(rate, size) + samples;
  // A chunk of odd length is padded to an even one.
  if (size & 1) encoded.bytes.push_back('\x80');
  encoded.mediaType = "audio/wav";
  encoded.seconds = rate == 0 ? 0 : double(size) / rate;
  return encoded;
}

std::vector<std::int16_t> Resampled(const std::vector<std::int16_t>& samples,
                                    int from, int to) {
  std::vector<std::int16_t> out;
  if (samples.empty() || from <= 0 || to <= 0) return out;
  const std::uint64_t count =
      (std::uint64_t{samples.size()} * static_cast<std::uint64_t>(to) +
       static_cast<std::uint64_t>(from) - 1) / static_cast<std::uint64_t>(from);
  out.reserve(count);
  for (std::uint64_t j = 0; j < count; ++j) {
    // Position j / to seconds, in input samples.
    const std::uint64_t scaled = j * static_cast<std::uint64_t>(from);
    const std::uint64_t i = scaled / static_cast<std::uint64_t>(to);
    const double fraction = double(scaled % static_cast<std::uint64_t>(to)) / to;
    const int a = samples[i];
    const int b = i + 1 < samples.size() ? samples[i + 1] : a;
    out.push_back(static_cast<std::int16_t>(std::lround(a + (b - a) * fraction)));
  }
  return out;
}

}  // namespace audio_encoding
