#include "fm_stream.h"

#include <cstdio>

#include "fm_instrument.h"

namespace fm_stream {

namespace {

constexpr std::size_t kVgmHeaderSize = 0x40;
constexpr std::uint8_t kWritePort0 = 0x52;
constexpr std::uint8_t kWait = 0x61;
constexpr std::uint8_t kEnd = 0x66;
constexpr std::uint8_t kKeyRegister = 0x28;
constexpr std::uint8_t kAllOperatorsOn = 0xF0;  // channel 1, operators 1-4

// The QFM rows in file order: the chip register of each, and the bits its
// values may set (a set bit elsewhere is no value the converters write).
struct Row {
  std::size_t offset;
  std::uint8_t reg;
  std::uint8_t allowed;
};
constexpr Row kOperatorRows[] = {
    {1, 0x30, 0x7F}, {5, 0x40, 0x7F},  {9, 0x50, 0xDF},  {13, 0x60, 0x9F},
    {17, 0x70, 0x1F}, {21, 0x80, 0xFF}, {25, 0x90, 0x0F},
};
constexpr std::uint8_t kFeedbackAlgorithm = 0xB0;
constexpr std::uint8_t kSpeakersLfo = 0xB4;
constexpr std::uint8_t kBothSpeakers = 0xC0;

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%02X", value);
  return text;
}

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

std::string QfmProblem(const std::string& qfm) {
  if (qfm.size() != fm_instrument::kQfmSize) {
    return "is " + std::to_string(qfm.size()) + " bytes, not the 30 of a QFM file";
  }
  auto bad = [&](std::size_t offset, std::uint8_t reg) {
    return "byte " + std::to_string(offset) + " (register " + Hex(reg) +
           ") is " + Hex(Byte(qfm, offset)) + ", which no QFM file holds";
  };
  if ((Byte(qfm, 0) & ~0x3F) != 0) return bad(0, kFeedbackAlgorithm);
  for (const Row& row : kOperatorRows) {
    for (std::size_t op = 0; op < 4; ++op) {
      const std::size_t offset = row.offset + op;
      const std::uint8_t value = Byte(qfm, offset);
      const bool ssgBad = row.reg == 0x90 && value != 0 && value < 8;
      if ((value & ~row.allowed) != 0 || ssgBad) return bad(offset, row.reg);
    }
  }
  if ((Byte(qfm, 29) & 0x08) != 0) return bad(29, kSpeakersLfo);
  return "";
}

std::string SetupWrites(const std::string& qfm, const note::FmPitch& pitch) {
  std::string writes;
  Write(&writes, 0x22, 0x00);          // LFO off
  Write(&writes, 0x27, 0x00);          // channel 3 in normal mode
  Write(&writes, 0x2B, 0x00);          // DAC off: channel 6 is FM
  Write(&writes, kKeyRegister, 0x00);  // channel 1 keyed off
  for (const Row& row : kOperatorRows) {
    for (std::size_t op = 0; op < 4; ++op) {
      Write(&writes, static_cast<std::uint8_t>(row.reg + 4 * op),
            Byte(qfm, row.offset + op));
    }
  }
  Write(&writes, kFeedbackAlgorithm, Byte(qfm, 0));
  Write(&writes, kSpeakersLfo,
        static_cast<std::uint8_t>(Byte(qfm, 29) | kBothSpeakers));
  // The high byte first: the chip latches it until the low byte comes.
  Write(&writes, 0xA4,
        static_cast<std::uint8_t>((pitch.block << 3) | (pitch.fnum >> 8)));
  Write(&writes, 0xA0, static_cast<std::uint8_t>(pitch.fnum & 0xFF));
  return writes;
}

std::string NoteStream(const std::string& qfm, const note::FmPitch& pitch,
                       std::uint32_t holdSamples, std::uint32_t releaseSamples) {
  std::string stream(kVgmHeaderSize, '\0');
  stream.replace(0, 4, "Vgm ");
  PutLe32(&stream, 0x08, 0x150);  // version 1.50
  PutLe32(&stream, 0x18, holdSamples + releaseSamples);  // total samples
  PutLe32(&stream, 0x2C, static_cast<std::uint32_t>(kChipClock));
  PutLe32(&stream, 0x34, kVgmHeaderSize - 0x34);  // data offset from 0x34
  stream += SetupWrites(qfm, pitch);
  Write(&stream, kKeyRegister, kAllOperatorsOn);
  Wait(&stream, holdSamples);
  Write(&stream, kKeyRegister, 0x00);
  Wait(&stream, releaseSamples);
  stream.push_back(static_cast<char>(kEnd));
  PutLe32(&stream, 0x04, static_cast<std::uint32_t>(stream.size() - 4));
  return stream;
}

}  // namespace fm_stream
