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

// The chip's phase step per sample (clock / 144 samples a second) is
// fnum * 2^block / 2, in units of 2^-20 of a cycle.
bool PitchOf(double frequency, double clock, FmPitch* pitch) {
  const double sampleRate = clock / 144.0;
  for (int block = 0; block < 8; ++block) {
    const double fnum =
        frequency * 1048576.0 / sampleRate / std::ldexp(1.0, block - 1);
    const long rounded = std::lround(fnum);
    if (rounded < 2048) {
      pitch->fnum = static_cast<int>(rounded);
      pitch->block = block;
      return true;
    }
  }
  return false;
}

double PitchFrequency(const FmPitch& pitch, double clock) {
  return pitch.fnum * (clock / 144.0) / 1048576.0 *
         std::ldexp(1.0, pitch.block - 1);
}

}  // namespace note
