// FM previews as Ogg Opus through libopus.
#include <opus/opus.h>

#include <algorithm>

#include "audio_encoding.h"
#include "ogg_stream.h"
#include "preview.h"

namespace audio_encoding {

namespace {

// 20 ms frames: Opus's usual size, fine enough for a note's attack.
constexpr int kFrame = kOpusRate / 50;
// Pages of about a second, so a browser finds the length quickly.
constexpr int kFramesPerPage = 50;
constexpr std::uint32_t kSerial = 0x51564931;  // any number: one stream

struct Encoder {
  OpusEncoder* state = nullptr;
  ~Encoder() {
    if (state != nullptr) opus_encoder_destroy(state);
  }
};

void PutLittle(std::string* out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::string OpusHead(int preSkip, int inputRate) {
  std::string head = "OpusHead";
  head.push_back(1);  // version
  head.push_back(1);  // channels
  PutLittle(&head, static_cast<std::uint32_t>(preSkip), 2);
  PutLittle(&head, static_cast<std::uint32_t>(inputRate), 4);
  PutLittle(&head, 0, 2);  // output gain
  head.push_back(0);       // mapping family: mono or stereo, no table
  return head;
}

std::string OpusTags() {
  const std::string vendor = "instreport";
  std::string tags = "OpusTags";
  PutLittle(&tags, static_cast<std::uint32_t>(vendor.size()), 4);
  tags += vendor;
  PutLittle(&tags, 0, 4);  // no comments
  return tags;
}

}  // namespace

bool CompactFm() { return true; }

bool FmPreview(const std::vector<std::int16_t>& samples, Encoded* encoded,
               std::string* why) {
  const int rate = preview::kSampleRate;
  const std::vector<std::int16_t> sound = Resampled(samples, rate, kOpusRate);
  Encoder encoder;
  int error = OPUS_OK;
  encoder.state = opus_encoder_create(kOpusRate, 1, OPUS_APPLICATION_AUDIO, &error);
  if (error != OPUS_OK) {
    *why = std::string("the Opus encoder cannot start: ") + opus_strerror(error);
    return false;
  }
  opus_encoder_ctl(encoder.state, OPUS_SET_BITRATE(kOpusBitRate));
  opus_encoder_ctl(encoder.state, OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC));
  opus_int32 preSkip = 0;
  opus_encoder_ctl(encoder.state, OPUS_GET_LOOKAHEAD(&preSkip));

  ogg_stream::Writer ogg(kSerial);
  ogg.Add(OpusHead(preSkip, rate), 0);
  ogg.Flush();
  ogg.Add(OpusTags(), 0);
  ogg.Flush();
  // The decoder drops the first preSkip samples; the last page's position
  // cuts the end, so the sound plays exactly as long as `sound`.
  const std::int64_t end = preSkip + static_cast<std::int64_t>(sound.size());
  std::vector<opus_int16> frame(kFrame);
  unsigned char packet[4000];
  std::int64_t position = 0;
  int framesOnPage = 0;
  while (position < end) {
    for (int i = 0; i < kFrame; ++i) {
      const std::int64_t at = position + i;
      frame[i] = at < static_cast<std::int64_t>(sound.size()) ? sound[at] : 0;
    }
    const opus_int32 size =
        opus_encode(encoder.state, frame.data(), kFrame, packet, sizeof packet);
    if (size < 0) {
      *why = std::string("the Opus encoder failed: ") + opus_strerror(size);
      return false;
    }
    position += kFrame;
    ogg.Add(std::string(reinterpret_cast<const char*>(packet), size),
            std::min(position, end));
    if (++framesOnPage == kFramesPerPage && position < end) {
      ogg.Flush();
      framesOnPage = 0;
    }
  }
  ogg.Flush(true);
  encoded->bytes = ogg.Bytes();
  encoded->mediaType = "audio/ogg";
  encoded->seconds = double(sound.size()) / kOpusRate;
  return true;
}

}  // namespace audio_encoding
