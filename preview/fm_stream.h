// A QFM instrument played as the driver would: its 30 register values
// written to one channel of the YM2612, a key-on, a held note and a key-off,
// as a VGM stream (the command stream that chip players read).
#pragma once

#include <cstdint>
#include <string>

#include "note.h"

namespace fm_stream {

// The YM2612's clock in a PAL or NTSC machine of the driver's kind, in Hz.
constexpr double kChipClock = 7670453.0;
// VGM waits count samples at this rate.
constexpr int kStreamRate = 44100;

// The stream commands (port 0 register writes) that set up the LFO (`lfo`
// 0-7 turns it on at that rate, anything else leaves it off) and channel 1
// with the instrument (its speakers, AMS and FMS as byte 29 says) and its
// pitch, in order.
std::string SetupWrites(const std::string& qfm, const note::FmPitch& pitch,
                        int lfo);

// The VGM stream of the note: set-up, key-on of all four operators, a wait
// of `holdSamples`, key-off, a wait of `releaseSamples`, end. Samples are at
// kStreamRate. `qfm` must have passed driver_file::QfmProblem.
std::string NoteStream(const std::string& qfm, const note::FmPitch& pitch,
                       int lfo, std::uint32_t holdSamples,
                       std::uint32_t releaseSamples);

}  // namespace fm_stream
