#include "note.h"

#include <cmath>

namespace note {

namespace {

// Semitones of the letters A-G above C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

bool ParseWhole(const std::string& text, size_t from, int min, int max,
                int* value) {
  bool negative = from < text.size() && text[from] == '-';
  if (negative) ++from;
  if (from >= text.size() || text.size() - from > 3) return false;
  int number = 0;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
  }
  if (negative) number = -number;
  if (number < min || number > max) return false;
  *value = number;
  return true;
}

// The chip's phase step per sample (clock / 144 samples a second) is
// (fnum << block) >> 1, in units of 2^-20 of a cycle: at block 0 the
// F-number's lowest bit is dropped, so an odd F-number plays as the even
// one below it.
int Step(const FmPitch& pitch) { return (pitch.fnum << pitch.block) >> 1; }

// Samples the chip makes a second, and the phase steps of a cycle.
double ChipRate(double clock) { return clock / 144.0; }
constexpr double kCycle = 1048576.0;

// Sharp names of the semitones above C.
constexpr const char* kSemitoneName[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};

}  // namespace

bool ParseNote(const std::string& text, int* midi) {
  if (text.empty()) return false;
  if (text[0] >= '0' && text[0] <= '9') return ParseWhole(text, 0, 0, 127, midi);
  const char letter = static_cast<char>(text[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kLetterSemitone[letter - 'A'];
  size_t at = 1;
  if (at < text.size() && (text[at] == '#' || text[at] == 'b')) {
    semitone += text[at] == '#' ? 1 : -1;
    ++at;
  }
  int octave = 0;
  if (!ParseWhole(text, at, -1, 9, &octave)) return false;
  const int number = (octave + 1) * 12 + semitone;
  if (number < 0 || number > 127) return false;
  *midi = number;
  return true;
}

double NoteFrequency(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool PitchOf(double frequency, double clock, FmPitch* pitch) {
  const double step = frequency * kCycle / ChipRate(clock);
  for (int block = 0; block < 8; ++block) {
    // At block 0 the nearest step the chip plays is an even F-number's.
    const long fnum = block == 0
                          ? 2 * std::lround(step)
                          : std::lround(step * 2.0 / std::ldexp(1.0, block));
    if (fnum < 2048) {
      pitch->fnum = static_cast<int>(fnum);
      pitch->block = block;
      return true;
    }
  }
  return false;
}

double PitchFrequency(const FmPitch& pitch, double clock) {
  return Step(pitch) * ChipRate(clock) / kCycle;
}

std::string NoteName(int midi) {
  return kSemitoneName[midi % 12] + std::to_string(midi / 12 - 1);
}

int HighestNote(double clock) {
  int highest = 127;
  FmPitch pitch;
  while (highest > 0 && !PitchOf(NoteFrequency(highest), clock, &pitch)) {
    --highest;
  }
  return highest;
}

}  // namespace note
