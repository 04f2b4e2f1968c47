// Plays a VGM stream through an emulated YM2612 and gives its sound as mono
// 16-bit samples at 44,100 Hz. Built on libgme where it is found; without
// it, Available() is false and every render fails saying so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chip_player {

constexpr int kSampleRate = 44100;

// True when this build can render streams.
bool Available();

// Renders the first `sampleCount` samples of `stream`, the two speakers
// mixed to one. False with the reason in `why` when the player refuses it.
bool RenderStream(const std::string& stream, std::size_t sampleCount,
                  std::vector<std::int16_t>* samples, std::string* why);

}  // namespace chip_player
