// Notes as a user names them, and the chip's frequency registers for them.
#pragma once

#include <string>

namespace note {

// The MIDI number of `text`: a scientific pitch name (a letter A-G in
// either case, an optional '#' or 'b', an octave from -1 to 9, C4 = 60) or
// a MIDI number 0-127. False for anything else.
bool ParseNote(const std::string& text, int* midi);

// The frequency of a MIDI note in equal temperament, A4 = 440 Hz.
double NoteFrequency(int midi);

// The YM2612's frequency registers for one note: an 11-bit F-number and a
// 3-bit block.
struct FmPitch {
  int fnum = 0;
  int block = 0;
};

// The pitch of `frequency` Hz on a chip clocked at `clock` Hz: the lowest
// block whose F-number fits in 11 bits, so the F-number is as fine as it
// can be, and in it the F-number the chip plays nearest to `frequency`
// (at block 0 the chip drops the F-number's lowest bit). False when the
// frequency is above what block 7 reaches.
bool PitchOf(double frequency, double clock, FmPitch* pitch);

// The frequency the chip plays for `pitch` with multiple 1 and no detune.
double PitchFrequency(const FmPitch& pitch, double clock);

// The scientific name of a MIDI note 0-127, with sharps: "C-1", "G#8".
std::string NoteName(int midi);

// The highest MIDI note PitchOf reaches on a chip clocked at `clock` Hz.
int HighestNote(double clock);

}  // namespace note
