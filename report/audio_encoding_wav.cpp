// FM previews of a build without libopus: the preview library's 16-bit WAV.
#include "audio_encoding.h"
#include "preview.h"

namespace audio_encoding {

bool CompactFm() { return false; }

bool FmPreview(const std::vector<std::int16_t>& samples, Encoded* encoded,
               std::string*) {
  encoded->bytes = preview::WavFile(samples);
  encoded->mediaType = "audio/wav";
  encoded->seconds = double(samples.size()) / preview::kSampleRate;
  return true;
}

}  // namespace audio_encoding
