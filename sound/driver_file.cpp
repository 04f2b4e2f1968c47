#include "driver_file.h"

#include <cstdio>

namespace driver_file {

namespace {

std::uint8_t Byte(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%02X", value);
  return text;
}

// Byte 29 as the converters write it: $C0 (both speakers) + AMS x 16 + FMS.
constexpr std::uint8_t kSpeakerBits = 0xC0;
constexpr std::uint8_t kUnusedLfoBit = 0x08;

}  // namespace

std::string QfmProblem(std::string_view bytes) {
  if (bytes.size() != kQfmSize) {
    return "is " + std::to_string(bytes.size()) + " bytes, not the 30 of a QFM file";
  }
  auto bad = [&](std::size_t offset, std::uint8_t reg) {
    return "byte " + std::to_string(offset) + " (register " + Hex(reg) +
           ") is " + Hex(Byte(bytes, offset)) + ", which no QFM file holds";
  };
  if ((Byte(bytes, 0) & ~0x3F) != 0) return bad(0, kQfmFeedbackAlgorithm);
  for (const QfmRow& row : kQfmOperatorRows) {
    for (std::size_t op = 0; op < 4; ++op) {
      const std::size_t offset = row.offset + op;
      const std::uint8_t value = Byte(bytes, offset);
      const bool ssgBad = row.reg == 0x90 && value != 0 && value < 8;
      if ((value & ~row.allowed) != 0 || ssgBad) return bad(offset, row.reg);
    }
  }
  if ((Byte(bytes, 29) & (kSpeakerBits | kUnusedLfoBit)) != kSpeakerBits) {
    return bad(29, kQfmSpeakersLfo);
  }
  return "";
}

std::uint64_t QsmLength(std::uint32_t count) {
  return kQsmHeaderSize + std::uint64_t{count} + (count & 1);
}

std::uint32_t QsmCount(std::string_view head) {
  std::uint32_t count = 0;
  for (std::size_t i = 2; i < 6; ++i) count = (count << 8) | Byte(head, i);
  return count;
}

bool IsQsm(std::uint64_t size, std::string_view head) {
  return size >= kQsmHeaderSize && head.size() >= kQsmHeaderSize &&
         QsmLength(QsmCount(head)) == size;
}

bool HasQfmShape(std::uint64_t size, std::string_view head) {
  return size == kQfmSize && head.size() >= kQfmSize &&
         (Byte(head, 29) & kSpeakerBits) == kSpeakerBits;
}

bool IsRiffWave(std::string_view head) {
  return head.size() >= 12 && head.substr(0, 4) == "RIFF" &&
         head.substr(8, 4) == "WAVE";
}

Look LookOf(std::uint64_t size, std::string_view head) {
  if (size == 0) return Look::kEmpty;
  if (IsRiffWave(head)) return Look::kWav;
  if (head.substr(0, 4) == "Vgm ") return Look::kVgm;
  if (size == kQfmSize && head.size() >= kQfmSize &&
      QfmProblem(head.substr(0, kQfmSize)).empty()) {
    return Look::kQfm;
  }
  if (IsQsm(size, head)) return Look::kQsm;
  if (size == kTfiSize) return Look::kTfi;
  if (size == kVgiSize) return Look::kVgi;
  return Look::kOther;
}

}  // namespace driver_file
