// The sounds of the report page in compact forms a browser plays: a sample
// as the driver plays it (8-bit unsigned PCM WAV at its own rate: exact,
// and no larger than the sample), and an FM preview as Ogg Opus (libopus,
// framed by ogg_stream). A build without libopus writes the FM preview as
// 16-bit WAV at 44,100 Hz instead: exact too, but about 25 times larger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_encoding {

// A sound ready for a player: its bytes, their media type and how long it
// plays in seconds, as a browser counts it.
struct Encoded {
  std::string bytes;
  std::string mediaType;
  double seconds = 0;
};

// `samples` (unsigned 8-bit, 128 silent) as a mono WAV file at `rate` Hz.
Encoded SampleWav(const std::string& samples, std::uint32_t rate);

// True when this build writes FM previews as Ogg Opus.
bool CompactFm();

// The bit rate of the Ogg Opus previews, in bits a second: a single FM
// voice sounds clean at it, and a second of it takes 4 KB.
constexpr int kOpusBitRate = 32000;

// `samples` (mono 16-bit at the preview's 44,100 Hz) as an Ogg Opus file
// when CompactFm(), else as the preview library's 16-bit WAV file. False with the reason
// in `why` when the encoder fails.
bool FmPreview(const std::vector<std::int16_t>& samples,
               Encoded* encoded, std::string* why);

// Ogg Opus's own rate, at which its positions count: the previews are
// brought to it by linear interpolation.
constexpr int kOpusRate = 48000;

// `samples` at `from` Hz brought to `to` Hz by linear interpolation: the
// result has ceil(n * to / from) samples, the first equal to the first.
std::vector<std::int16_t> Resampled(const std::vector<std::int16_t>& samples,
                                    int from, int to);

}  // namespace audio_encoding
