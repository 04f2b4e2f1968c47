/*
 * Judges whether bytes form a QFM or QSM file and, when they form neither, works out what they
 * resemble. One table of operator rows drives the register lookup, the value check and the message
 * words, so a change to a row reaches all three. Bytes 0 and 29 lie outside that table, and the
 * functions that take any offset deal with them before they look up a row. LookOf picks the kind
 * by an ordered series of tests, and LooksLike puts that kind into words, working out sizes and
 * reasons again where no kind fits. Byte reads are unchecked, so a length test has to come first.
 */
#include "driver_file.h"

#include <cstdio>

#include "fm_instrument.h"
#include "messages.h"
#include "sample.h"

namespace driver_file {

namespace {

// The QFM operator rows in file order: the register of the first operator
// slot, the bits its values may set (a set bit elsewhere is no value the
// converters write) and what the row holds. Each row has the four operator
// blocks in file order, at register slots +0, +4, +8 and +12.
struct Row {
  std::size_t offset;
  std::uint8_t reg;
  std::uint8_t allowed;
  const char* holds;
};
// RowOf finds a row by division and never compares `offset`, so the rows must stay four bytes
// apart and in this order. LfoUseOf also relies on index 3 being the row that carries the AM bit.
constexpr Row kOperatorRows[] = {
    {1, 0x30, 0x7F, "detune and multiple"},
    {5, 0x40, 0x7F, "total level"},
    {9, 0x50, 0xDF, "rate scaling and attack rate"},
    {13, 0x60, 0x9F, "AM and decay rate"},
    {17, 0x70, 0x1F, "sustain rate"},
    {21, 0x80, 0xFF, "sustain level and release rate"},
    {25, 0x90, 0x0F, "SSG-EG"},
};
constexpr std::size_t kSpeakersByte = 29;
constexpr std::uint8_t kFeedbackAlgorithm = 0xB0;
constexpr std::uint8_t kSpeakersLfo = 0xB4;
// Register $B4: speakers in bits 6-7, AMS in bits 4-5, FMS in bits 0-2;
// bit 3 is no field.
constexpr std::uint8_t kSpeakersLfoBits = 0xF7;
constexpr std::uint8_t kAmBit = 0x80;
constexpr std::uint8_t kSsgEgOn = 8;
constexpr std::size_t kQsmCountOffset = 2;

// The cast keeps a byte such as $C0 at 192. Where char is signed, it would otherwise widen to a
// negative number and spoil the OR in Big and the mask tests.
std::uint8_t Byte(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

// Reads big-endian: each step moves the earlier bytes up by eight bits, so 1F 40 becomes $1F40, or
// 8000. A `size` above 4 would push the first bytes out of the result.
std::uint32_t Big(std::string_view bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | Byte(bytes, offset + i);
  return value;
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "$%02X", value & 0xFFu);
  return text;
}

// The row of an operator byte (1-28) and its operator block (0-3).
const Row& RowOf(std::size_t offset) { return kOperatorRows[(offset - 1) / 4]; }
// Byte 6 gives (6 - 1) / 4 = 1, the total level row, and (6 - 1) % 4 = 1, the second block. Byte 0
// would wrap around in the subtraction and byte 29 would give row 7, past the table.
int BlockOf(std::size_t offset) { return static_cast<int>((offset - 1) % 4); }

// What QFM byte `offset` holds, in a message's words.
std::string Holds(std::size_t offset) {
  if (offset == 0) return common::StoredWords("feedback and algorithm");
  if (offset == kSpeakersByte) {
    return common::StoredWords("speakers, AMS and FMS");
  }
  return common::StoredWords(RowOf(offset).holds) + " of " +
         fm_instrument::OperatorName(BlockOf(offset));
}

bool HoldsValue(std::size_t offset, std::uint8_t value) {
  if (offset == 0) return (value & ~0x3F) == 0;
  if (offset == kSpeakersByte) return (value & ~kSpeakersLfoBits) == 0;
  const Row& row = RowOf(offset);
  // The row's mask lets 0-15 through, but PackQfm writes any SSG-EG value below 8 as 0, so 1-7
  // must be refused separately.
  const bool ssgEgBelowOn = row.reg == 0x90 && value != 0 && value < kSsgEgOn;
  return (value & ~row.allowed) == 0 && !ssgEgBelowOn;
}

}  // namespace

std::uint8_t QfmRegister(std::size_t offset) {
  if (offset == 0) return kFeedbackAlgorithm;
  if (offset == kSpeakersByte) return kSpeakersLfo;
  // Byte 11 is in row $50 at block 2, so its register is $50 + 4 * 2 = $58.
  return static_cast<std::uint8_t>(RowOf(offset).reg + 4 * BlockOf(offset));
}

std::string QfmProblem(std::string_view qfm) {
  // The size must be settled first, because the loop below reads all 30 offsets unchecked.
  if (qfm.size() != fm_instrument::kQfmSize) {
    return "is " + std::to_string(qfm.size()) + " bytes, not the 30 of a QFM file";
  }
  for (std::size_t offset = 0; offset < fm_instrument::kQfmSize; ++offset) {
    if (!HoldsValue(offset, Byte(qfm, offset))) {
      return "byte " + std::to_string(offset) + " (register " +
             Hex(QfmRegister(offset)) + ": " + Holds(offset) + ") is " +
             Hex(Byte(qfm, offset)) + ", which no QFM file holds";
    }
  }
  return "";
}

LfoUse LfoUseOf(std::string_view qfm) {
  LfoUse use;
  const std::uint8_t lfo = Byte(qfm, kSpeakersByte);
  use.ams = (lfo >> 4) & 3;
  use.fms = lfo & 7;
  const std::size_t amRow = kOperatorRows[3].offset;
  // Bytes 13-16, one for each operator; a single AM bit among them is enough.
  for (std::size_t offset = amRow; offset < amRow + 4; ++offset) {
    if ((Byte(qfm, offset) & kAmBit) != 0) use.amOperator = true;
  }
  return use;
}

bool UsesLfo(const LfoUse& use) {
  return use.fms > 0 || (use.ams > 0 && use.amOperator);
}

std::uint64_t QsmLength(std::uint32_t count) {
  // Widening to 64 bits before adding keeps the largest count from wrapping around. An odd count
  // adds one pad byte: 3 samples give 6 + 3 + 1 = 10.
  return sample::kHeaderSize + std::uint64_t{count} + (count & 1);
}

bool IsQsm(std::string_view head, std::uint64_t size) {
  // The length test guards the read of the count, so a short head is simply no QSM file.
  return head.size() >= sample::kHeaderSize &&
         QsmLength(Big(head, kQsmCountOffset, 4)) == size;
}

QsmHeader ReadQsmHeader(std::string_view head) {
  return {static_cast<std::uint16_t>(Big(head, 0, 2)),
          Big(head, kQsmCountOffset, 4)};
}

Look LookOf(std::string_view head, std::uint64_t size) {
  if (size == 0) return Look::kEmpty;
  // QFM goes before QSM because 30 bytes can satisfy both rules: a count of 23 or 24 also gives a
  // length of 30.
  if (size == fm_instrument::kQfmSize && QfmProblem(head).empty()) {
    return Look::kQfm;
  }
  if (IsQsm(head, size)) return Look::kQsm;
  // The length test must come first, since substr throws when its start lies past the end of the
  // view.
  if (head.size() >= 12 && head.substr(0, 4) == "RIFF" &&
      head.substr(8, 4) == "WAVE") {
    return Look::kWav;
  }
  if (head.substr(0, 4) == "Vgm ") return Look::kVgm;
  // TFI and VGI are guessed from the size alone, so they come after every test that looks at
  // content.
  if (size == fm_instrument::kTfiSize) return Look::kTfi;
  if (size == fm_instrument::kVgiSize) return Look::kVgi;
  return Look::kOther;
}

std::string LooksLike(std::string_view head, std::uint64_t size) {
  switch (LookOf(head, size)) {
    case Look::kEmpty:
      return "an empty file";
    case Look::kQfm:
      return "a QFM instrument";
    case Look::kQsm:
      return "a QSM sample";
    case Look::kWav:
      return "a WAV file";
    case Look::kVgm:
      return "a VGM stream";
    case Look::kTfi:
      return "a TFI instrument by its size (tfi2qfm makes a QFM file of it)";
    case Look::kVgi:
      return "a VGI instrument by its size (vgi2qfm makes a QFM file of it)";
    case Look::kOther:
      break;
  }
  // A 30-byte file that gets here has failed QfmProblem, so there is a reason to append.
  if (size == fm_instrument::kQfmSize) {
    return "a QFM file by its size, but its " + QfmProblem(head);
  }
  if (size >= sample::kHeaderSize && head.size() >= sample::kHeaderSize) {
    const std::uint32_t count = Big(head, kQsmCountOffset, 4);
    return "no QFM file (30 bytes), and no QSM file: its header would count " +
           std::to_string(count) + " samples, a file of " +
           std::to_string(QsmLength(count)) + " bytes, but it has " +
           std::to_string(size);
  }
  return "too short for either (" + std::to_string(size) + " bytes)";
}

}  // namespace driver_file
