// The stream rendered by libgme's VGM player.
#include <gme/gme.h>

#include <algorithm>

#include "chip_player.h"

namespace chip_player {

namespace {

constexpr int kChunkFrames = 4096;

// Owns one player.
struct Player {
  Music_Emu* emu = nullptr;
  ~Player() {
    if (emu != nullptr) gme_delete(emu);
  }
};

}  // namespace

bool Available() { return true; }

bool RenderStream(const std::string& stream, std::size_t sampleCount,
                  std::vector<std::int16_t>* samples, std::string* why) {
  Player player;
  gme_err_t error = gme_open_data(stream.data(), static_cast<long>(stream.size()),
                                  &player.emu, kSampleRate);
  if (error != nullptr) {
    *why = std::string("the chip player refused the stream: ") + error;
    return false;
  }
  // Every sample is wanted as it is: no silence skipped at the start or
  // taken as the end, no length from the stream, no fade.
  gme_ignore_silence(player.emu, 1);
  gme_set_autoload_playback_limit(player.emu, 0);
  error = gme_start_track(player.emu, 0);
  if (error != nullptr) {
    *why = std::string("the chip player cannot start the stream: ") + error;
    return false;
  }
  const long lengthMs = static_cast<long>(sampleCount * 1000 / kSampleRate);
  gme_set_fade(player.emu, static_cast<int>(lengthMs + 60000));
  samples->clear();
  samples->reserve(sampleCount);
  std::vector<short> stereo(2 * kChunkFrames);
  while (samples->size() < sampleCount) {
    const std::size_t frames =
        std::min<std::size_t>(kChunkFrames, sampleCount - samples->size());
    error = gme_play(player.emu, static_cast<int>(2 * frames), stereo.data());
    if (error != nullptr) {
      *why = std::string("the chip player failed: ") + error;
      return false;
    }
    for (std::size_t i = 0; i < frames; ++i) {
      samples->push_back(static_cast<std::int16_t>(
          (stereo[2 * i] + stereo[2 * i + 1]) / 2));
    }
  }
  return true;
}

}  // namespace chip_player
