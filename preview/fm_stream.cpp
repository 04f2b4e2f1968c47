#include "fm_stream.h"

#include "driver_file.h"

namespace fm_stream {

namespace {

constexpr std::size_t kVgmHeaderSize = 0x40;
constexpr std::uint8_t kWritePort0 = 0x52;
constexpr std::uint8_t kWait = 0x61;
constexpr std::uint8_t kEnd = 0x66;
constexpr std::uint8_t kKeyRegister = 0x28;
constexpr std::uint8_t kAllOperatorsOn = 0xF0;  // channel 1, operators 1-4
constexpr std::uint8_t kLfoRegister = 0x22;
constexpr std::uint8_t kLfoOn = 0x08;
constexpr std::size_t kSpeakersByte = 29;

std::uint8_t Byte(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

void PutLe32(std::string* bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    (*bytes)[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

void Write(std::string* stream, std::uint8_t reg, std::uint8_t value) {
  stream->push_back(static_cast<char>(kWritePort0));
  stream->push_back(static_cast<char>(reg));
  stream->push_back(static_cast<char>(value));
}

void Wait(std::string* stream, std::uint32_t samples) {
  while (samples > 0) {
    const std::uint32_t step = samples > 0xFFFF ? 0xFFFF : samples;
    stream->push_back(static_cast<char>(kWait));
    stream->push_back(static_cast<char>(step & 0xFF));
    stream->push_back(static_cast<char>(step >> 8));
    samples -= step;
  }
}

}  // namespace

std::string SetupWrites(const std::string& qfm, const note::FmPitch& pitch,
                        int lfo) {
  std::string writes;
  // Register $22: bit 3 turns the LFO on, bits 0-2 are its rate.
  const bool lfoOn = lfo >= 0 && lfo <= 7;
  Write(&writes, kLfoRegister,
        lfoOn ? static_cast<std::uint8_t>(kLfoOn | lfo) : 0x00);
  Write(&writes, 0x27, 0x00);          // channel 3 in normal mode
  Write(&writes, 0x2B, 0x00);          // DAC off: channel 6 is FM
  Write(&writes, kKeyRegister, 0x00);  // channel 1 keyed off
  // The operators' registers, then $B0 and $B4 ($B4 as it is: speakers
  // left clear keep the channel quiet on that side, as on the chip).
  for (std::size_t offset = 1; offset < kSpeakersByte; ++offset) {
    Write(&writes, driver_file::QfmRegister(offset), Byte(qfm, offset));
  }
  Write(&writes, driver_file::QfmRegister(0), Byte(qfm, 0));
  Write(&writes, driver_file::QfmRegister(kSpeakersByte),
        Byte(qfm, kSpeakersByte));
  // The high byte first: the chip latches it until the low byte comes.
  Write(&writes, 0xA4,
        static_cast<std::uint8_t>((pitch.block << 3) | (pitch.fnum >> 8)));
  Write(&writes, 0xA0, static_cast<std::uint8_t>(pitch.fnum & 0xFF));
  return writes;
}

std::string NoteStream(const std::string& qfm, const note::FmPitch& pitch,
                       int lfo, std::uint32_t holdSamples,
                       std::uint32_t releaseSamples) {
  std::string stream(kVgmHeaderSize, '\0');
  stream.replace(0, 4, "Vgm ");
  PutLe32(&stream, 0x08, 0x150);  // version 1.50
  PutLe32(&stream, 0x18, holdSamples + releaseSamples);  // total samples
  PutLe32(&stream, 0x2C, static_cast<std::uint32_t>(kChipClock));
  PutLe32(&stream, 0x34, kVgmHeaderSize - 0x34);  // data offset from 0x34
  stream += SetupWrites(qfm, pitch, lfo);
  Write(&stream, kKeyRegister, kAllOperatorsOn);
  Wait(&stream, holdSamples);
  Write(&stream, kKeyRegister, 0x00);
  Wait(&stream, releaseSamples);
  stream.push_back(static_cast<char>(kEnd));
  PutLe32(&stream, 0x04, static_cast<std::uint32_t>(stream.size() - 4));
  return stream;
}

}  // namespace fm_stream
