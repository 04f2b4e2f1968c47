// Fuzz target: any bytes as a driver file, judged whole and by its first
// bytes with its size.
//
// A file is a QFM file exactly when a plain reading of the QFM table finds
// every byte a value the converters write (any speakers in byte 29);
// otherwise the message names the first other byte, its offset and its
// register. A file is a QSM file exactly when its header's count gives its
// length. What a file looks like is the same from its first kHeadSize bytes
// as from all of it, and its words are one line.
//
// Input: the file.
#include <cstdint>
#include <string>

#include "driver_file.h"
#include "fuzz_check.h"

namespace {

using driver_file::Look;
using fuzz_check::Require;

// The register and the bits a QFM file may set, by the format's table:
// $B0 feedback and algorithm, then seven rows of four operators, then $B4.
struct Row {
  int reg;
  int bits;
};
constexpr Row kRows[7] = {{0x30, 0x7F}, {0x40, 0x7F}, {0x50, 0xDF}, {0x60, 0x9F},
                          {0x70, 0x1F}, {0x80, 0xFF}, {0x90, 0x0F}};

int PlainRegister(size_t offset) {
  if (offset == 0) return 0xB0;
  if (offset == 29) return 0xB4;
  return kRows[(offset - 1) / 4].reg + 4 * int((offset - 1) % 4);
}

bool PlainHolds(size_t offset, int value) {
  if (offset == 0) return value < 64;
  if (offset == 29) return (value & 0x08) == 0;
  const Row& row = kRows[(offset - 1) / 4];
  if (row.reg == 0x90) return value == 0 || (value >= 8 && value <= 15);
  return (value & ~row.bits) == 0;
}

// The offset of the first byte no QFM file holds, or -1.
int FirstBadQfmByte(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!PlainHolds(i, static_cast<uint8_t>(bytes[i]))) return int(i);
  }
  return -1;
}

std::string Hex(int value) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("$") + kDigits[(value >> 4) & 15] + kDigits[value & 15];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string head = bytes.substr(0, driver_file::kHeadSize);

  const std::string problem = driver_file::QfmProblem(bytes);
  const int bad = size == 30 ? FirstBadQfmByte(bytes) : -1;
  Require(problem.empty() == (size == 30 && bad < 0),
          "a QFM file is 30 bytes that each hold a value of the table");
  Require(problem.find('\n') == std::string::npos, "a QFM problem is one line");
  if (bad >= 0) {
    const std::string start = "byte " + std::to_string(bad) + " (register " +
                              Hex(PlainRegister(size_t(bad))) + ": ";
    Require(problem.rfind(start, 0) == 0,
            "the problem names the first bad byte and its own register");
    Require(problem.find(") is " + Hex(data[bad]) +
                         ", which no QFM file holds") != std::string::npos,
            "the problem names the byte's value");
  }
  for (size_t offset = 0; offset < 30; ++offset) {
    Require(driver_file::QfmRegister(offset) == PlainRegister(offset),
            "each QFM byte goes to its register");
  }

  bool qsm = false;
  if (size >= 6) {
    const uint64_t count = uint64_t(data[2]) << 24 | uint64_t(data[3]) << 16 |
                           uint64_t(data[4]) << 8 | data[5];
    qsm = 6 + count + (count & 1) == size;
    if (qsm) {
      const driver_file::QsmHeader header = driver_file::ReadQsmHeader(head);
      Require(header.count == count && header.rate == (data[0] << 8 | data[1]),
              "the QSM header is read big-endian");
    }
  }
  Require(driver_file::IsQsm(head, size) == qsm,
          "a QSM file is one whose header counts its length");
  Require(driver_file::IsQsm(bytes, size) == qsm,
          "the rest of a file changes nothing of the QSM rule");

  const Look look = driver_file::LookOf(head, size);
  Require(look == driver_file::LookOf(bytes, size),
          "a file looks the same from its first bytes as from all of it");
  Require((look == Look::kQfm) == problem.empty(),
          "a file looks like a QFM file exactly when it is one");
  Require(look != Look::kQsm || qsm, "a file that looks like QSM is one");
  Require((look == Look::kEmpty) == (size == 0), "only an empty file is empty");
  const std::string words = driver_file::LooksLike(head, size);
  Require(!words.empty() && words.find('\n') == std::string::npos &&
              words == driver_file::LooksLike(bytes, size),
          "what a file looks like is one line, the same from its first bytes");
  return 0;
}
