/*
 * Turns the bytes of a driver file into mono 16-bit samples, and such samples into a WAV file.
 * Render first has Identify settle the kind, then takes one of two paths. An instrument becomes a
 * pitch, then a register stream, which the chip player renders and whose quiet end is cut off; a
 * sample is only stretched to the output rate. Failures come back as false with a phrase in `why`
 * that lacks the file's name, and no state is kept between calls.
 */
#include "preview.h"

#include <cmath>
#include <cstdlib>

#include "chip_player.h"
#include "driver_file.h"
#include "fm_stream.h"
#include "note.h"
#include "sample.h"

namespace preview {

// The preview's samples, the chip player's and the stream's waits count the
// same 44,100 Hz.
static_assert(kSampleRate == chip_player::kSampleRate &&
              kSampleRate == fm_stream::kStreamRate);

namespace {

// Samples after key-off as quiet as this count as silence.
constexpr int kSilence = 2;
// The longest sample a preview renders.
constexpr int kMaxSeconds = 600;

// Gives the dot and three letters in lower case, so "a.QSM" yields ".qsm"; an extension of any
// other length yields "".
std::string LowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4) return "";
  std::string extension = name.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// Cuts the release after key-off at `keyOff` where the sound has died away.
void CutSilentTail(std::vector<std::int16_t>* samples, std::size_t keyOff) {
  // The search stops at `keyOff`, so the held part stays whole even when the instrument is silent.
  std::size_t end = samples->size();
  while (end > keyOff && std::abs((*samples)[end - 1]) <= kSilence) --end;
  samples->resize(end);
}

// What an instrument that uses the LFO misses when it plays without it.
// With the LFO off the chip holds an AM operator at the deepest point of
// the tremolo: as many dB quieter as AMS 0-3 swings.
std::string LfoNote(const driver_file::LfoUse& use) {
  static constexpr const char* kAmsDecibels[4] = {"0", "1.4", "5.9", "11.8"};
  // AMS acts only on operators with AM on, so without one it causes no tremolo. With neither
  // effect the text would still say vibrato, hence the caller's UsesLfo check.
  const bool tremolo = use.ams > 0 && use.amOperator;
  const bool vibrato = use.fms > 0;
  const std::string misses = tremolo && vibrato ? "tremolo and vibrato"
                             : tremolo          ? "tremolo"
                                                : "vibrato";
  std::string note = "uses the LFO (AMS " + std::to_string(use.ams) +
                     ", FMS " + std::to_string(use.fms) +
                     ") but plays without it: no " + misses;
  if (tremolo) {
    note += std::string(", and its AM operators ") + kAmsDecibels[use.ams] +
            " dB quieter";
  }
  return note + "; --lfo RATE (0-7, the rate the game sets) plays it";
}

bool RenderQfm(const std::string& bytes, const Options& options,
               Rendered* rendered, std::string* why) {
  note::FmPitch pitch;
  if (!note::PitchOf(note::NoteFrequency(options.note), fm_stream::kChipClock,
                     &pitch)) {
    *why = "note " + note::NoteName(options.note) +
           " is above what the FM chip plays: the highest is " +
           note::NoteName(HighestFmNote());
    return false;
  }
  const driver_file::LfoUse use = driver_file::LfoUseOf(bytes);
  if (!options.lfo && driver_file::UsesLfo(use)) {
    rendered->lfoNote = LfoNote(use);
  }
  // Seconds become output samples: 0.5 gives 22050.
  const auto hold = static_cast<std::uint32_t>(
      std::lround(options.holdSeconds * kSampleRate));
  const auto release = static_cast<std::uint32_t>(
      std::lround(options.maxReleaseSeconds * kSampleRate));
  const std::string stream = fm_stream::NoteStream(
      bytes, pitch, options.lfo.value_or(kLfoOff), hold, release);
  // Widening `hold` first keeps the sum from wrapping at 32 bits.
  if (!chip_player::RenderStream(stream, std::size_t{hold} + release,
                                 &rendered->samples, why)) {
    return false;
  }
  CutSilentTail(&rendered->samples, hold);
  return true;
}

}  // namespace

int HighestFmNote() { return note::HighestNote(fm_stream::kChipClock); }

bool ParseLfo(const std::string& text, int* lfo) {
  if (text == "off") {
    *lfo = kLfoOff;
    return true;
  }
  // Exactly one character is accepted, so "07" and "" fail, as does "8", the first digit past the
  // rates; `lfo` is then left untouched.
  if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + kLfoRates) {
    return false;
  }
  *lfo = text[0] - '0';
  return true;
}

bool Identify(const std::string& bytes, const std::string& name,
              FileKind* kind, std::string* why) {
  // Both tests run before either result is used, because a file can pass both and only then does
  // its name matter.
  const bool qfm = driver_file::QfmProblem(bytes).empty();
  const bool qsm = driver_file::IsQsm(bytes, bytes.size());
  if (qfm && qsm) {
    *kind = LowerExtension(name) == ".qsm" ? FileKind::kQsm : FileKind::kQfm;
  } else if (qfm || qsm) {
    *kind = qfm ? FileKind::kQfm : FileKind::kQsm;
  } else if (bytes.empty()) {
    *why = "is empty: neither a QFM nor a QSM file";
    return false;
  } else {
    *why = "is neither a QFM nor a QSM file: it looks like " +
           driver_file::LooksLike(bytes, bytes.size());
    return false;
  }
  return true;
}

std::vector<std::int16_t> ResampleQsm(const std::string& samples,
                                      std::uint16_t rate) {
  std::vector<std::int16_t> out;
  if (rate == 0 || samples.empty()) return out;
  // Rounds up so that the last input sample is heard: one sample at 8000 Hz lasts 5.5 output
  // samples and gets 6. The index below still stays in range, as 5 * 8000 / 44100 is 0. The 64-bit
  // product leaves room for large files.
  const std::uint64_t count =
      (std::uint64_t{samples.size()} * kSampleRate + rate - 1) / rate;
  out.reserve(count);
  for (std::uint64_t j = 0; j < count; ++j) {
    // Going through an unsigned byte matters where char is signed. The results run from -32768 for
    // 0 to 32512 for 255, so they fit 16 bits.
    const auto value = static_cast<std::uint8_t>(samples[j * rate / kSampleRate]);
    out.push_back(static_cast<std::int16_t>((value - 128) * 256));
  }
  return out;
}

// Fields that a path does not set keep what the caller passed in, such as `lfoNote` for a sample,
// so pass a fresh Rendered.
bool Render(const std::string& bytes, const std::string& name,
            const Options& options, Rendered* rendered, std::string* why) {
  if (!Identify(bytes, name, &rendered->kind, why)) return false;
  if (rendered->kind == FileKind::kQfm) {
    return RenderQfm(bytes, options, rendered, why);
  }
  const QsmHeader header = driver_file::ReadQsmHeader(bytes);
  rendered->header = header;
  rendered->playedRate = header.rate == 0 ? options.defaultRate : header.rate;
  // Checked before resampling, so a tiny rate cannot demand a huge buffer; exactly 600 seconds
  // still passes.
  const double seconds = static_cast<double>(header.count) / rendered->playedRate;
  if (seconds > kMaxSeconds) {
    *why = "plays for " + std::to_string(std::lround(seconds)) +
           " seconds at " + std::to_string(rendered->playedRate) +
           " Hz, longer than the " + std::to_string(kMaxSeconds) +
           " seconds a preview renders";
    return false;
  }
  rendered->samples = ResampleQsm(bytes.substr(sample::kHeaderSize, header.count),
                                  rendered->playedRate);
  return true;
}

std::string WavFile(const std::vector<std::int16_t>& samples) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string wav;
  // Writes the low byte first whatever the host's byte order: 44100 (0xAC44) in four bytes is 44
  // AC 00 00.
  auto put = [&wav](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
      wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
  };
  wav += "RIFF";
  // The RIFF size leaves out its own eight leading bytes: three samples give 42 in a 50-byte file.
  put(36 + dataBytes, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kSampleRate, 4);
  put(kSampleRate * 2, 4);  // bytes a second
  put(2, 2);                // bytes a frame
  put(16, 2);               // bits a sample
  wav += "data";
  put(dataBytes, 4);
  for (std::int16_t sample : samples) put(static_cast<std::uint16_t>(sample), 2);
  return wav;
}

}  // namespace preview
