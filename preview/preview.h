// What the sound chip would play for a driver file: a QFM instrument as a
// held note on the FM chip, a QSM sample through the DAC. The sound is mono
// 16-bit samples at 44,100 Hz, and a WAV file of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver_file.h"

namespace preview {

constexpr int kSampleRate = 44100;
// The rate a QSM file of rate 0 (the driver's default, which the game sets)
// is played at unless told otherwise.
constexpr std::uint16_t kDefaultSampleRate = 8000;
constexpr int kMiddleC = 60;
// The longest driver file rendered: a sample plays for at most 10 minutes,
// which no rate reaches with more.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;

enum class FileKind { kQfm, kQsm };

using QsmHeader = driver_file::QsmHeader;

// What a file is: true with its kind when `bytes` is a QFM file or a QSM
// file by the rules of driver_file. A 30-byte file can be both; its name's
// extension (.qfm, .qsm, in any case) then decides, and QFM without one.
// False with what the file looked like in `why`.
bool Identify(const std::string& bytes, const std::string& name,
              FileKind* kind, std::string* why);

// The chip's LFO rates, 0 (3.98 Hz) to 7 (72.2 Hz), and the LFO turned off.
// The driver sets the LFO for the whole game: no instrument file holds it.
constexpr int kLfoRates = 8;
constexpr int kLfoOff = -1;

// The LFO as a command line gives it: "off" (kLfoOff) or one digit 0-7.
// False for anything else.
bool ParseLfo(const std::string& text, int* lfo);

struct Options {
  int note = kMiddleC;             // MIDI number
  double holdSeconds = 1.0;        // from key-on to key-off
  double maxReleaseSeconds = 1.0;  // after key-off, cut at silence
  std::uint16_t defaultRate = kDefaultSampleRate;
  // The LFO while a QFM instrument plays: kLfoOff or a rate 0-7. Not given:
  // off, and an instrument that uses the LFO gets Rendered::lfoNote.
  std::optional<int> lfo;
};

// The highest note (MIDI number) an FM instrument plays: G#8, 116.
int HighestFmNote();

// What was rendered.
struct Rendered {
  FileKind kind = FileKind::kQfm;
  std::vector<std::int16_t> samples;  // at kSampleRate
  QsmHeader header;                   // QSM: its header (rate 0: the default)
  std::uint16_t playedRate = 0;       // QSM: the rate its samples played at
  // QFM: when the instrument uses the LFO and Options::lfo was not given,
  // that it plays without its modulation and how to hear it, for a warning
  // line or a note beside the preview; otherwise "".
  std::string lfoNote;
};

// The samples of a QSM file with `count` samples at `rate`, held from one
// to the next (zero-order hold, as a DAC holds each value until the next is
// written) at kSampleRate: output sample j is input sample
// floor(j * rate / 44100), centred on 0 (input 128 is 0) and scaled by 256.
std::vector<std::int16_t> ResampleQsm(const std::string& samples,
                                      std::uint16_t rate);

// Renders the file `bytes` (named `name`). False with the reason in `why`
// (the file looked like neither format, or the note is above HighestFmNote,
// or the chip player failed).
bool Render(const std::string& bytes, const std::string& name,
            const Options& options, Rendered* rendered, std::string* why);

// `samples` as a WAV file: 16-bit PCM, mono, kSampleRate.
std::string WavFile(const std::vector<std::int16_t>& samples);

}  // namespace preview
