// What a file is by its bytes: the driver's own formats (QFM, QSM) checked
// as the converters write them, and the other files a list line may name by
// mistake (a WAV file, a TFI or VGI instrument, a VGM stream). The previewer
// and the list judgement both recognise files here, so they agree on what a
// QFM or QSM file is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace driver_file {

constexpr std::size_t kQfmSize = 30;
constexpr std::size_t kTfiSize = 42;
constexpr std::size_t kVgiSize = 43;
constexpr std::size_t kQsmHeaderSize = 6;
// The first bytes that LookOf needs of a file to tell what it is.
constexpr std::size_t kHeadSize = 64;

// The operator rows of a QFM file in file order: the offset of the row's
// first byte, the chip register of its first operator, and the bits its
// values may set (a set bit elsewhere is no value the converters write).
struct QfmRow {
  std::size_t offset;
  std::uint8_t reg;
  std::uint8_t allowed;
};
inline constexpr QfmRow kQfmOperatorRows[] = {
    {1, 0x30, 0x7F}, {5, 0x40, 0x7F},  {9, 0x50, 0xDF},  {13, 0x60, 0x9F},
    {17, 0x70, 0x1F}, {21, 0x80, 0xFF}, {25, 0x90, 0x0F},
};
constexpr std::uint8_t kQfmFeedbackAlgorithm = 0xB0;  // byte 0
constexpr std::uint8_t kQfmSpeakersLfo = 0xB4;        // byte 29

// Why `bytes` is no QFM file: its size, or the first byte that no converter
// writes, with its offset, register and value. "" for a QFM file. Byte 29
// has both speaker bits set and bit 3 clear, as the converters write it.
std::string QfmProblem(std::string_view bytes);

// The length of a QSM file whose header counts `count` samples.
std::uint64_t QsmLength(std::uint32_t count);

// The sample count in the QSM header at the start of `head` (6 bytes at
// least).
std::uint32_t QsmCount(std::string_view head);

// True when a file of `size` bytes that starts with `head` (its first 6
// bytes at least, when it has them) is a QSM file: its header counts as
// many samples as the file holds.
bool IsQsm(std::uint64_t size, std::string_view head);

// What a file looks like by its size and its first bytes (kHeadSize, or
// all of a shorter file).
enum class Look { kEmpty, kWav, kVgm, kTfi, kVgi, kQfm, kQsm, kOther };
Look LookOf(std::uint64_t size, std::string_view head);

// True when a file of `size` bytes that starts with `head` has the shape of
// a QFM file: 30 bytes with both speaker bits of byte 29 set. Looser than
// QfmProblem: a file hand-edited in its register values keeps the shape.
bool HasQfmShape(std::uint64_t size, std::string_view head);

// True when `head` starts as a RIFF/WAVE file does.
bool IsRiffWave(std::string_view head);

}  // namespace driver_file
