// Samples: raw unsigned 8-bit mono samples turned into a QSM file, a 6-byte
// header (rate, sample count) followed by the samples, padded to an even
// length.
#pragma once

#include <cstdint>
#include <string>

#include "messages.h"

namespace sample {

constexpr std::size_t kHeaderSize = 6;
constexpr std::uint64_t kMaxSampleCount = 0xFFFFFFFFu;
constexpr char kPadByte = static_cast<char>(0x80);  // silence

// The rate argument: a decimal whole number 1-65535, digits only. Returns
// false for anything else.
bool ParseRate(const std::string& text, std::uint16_t* rate);

// The header: rate (0 = the driver's default rate), then the sample count,
// both big-endian.
std::string QsmHeader(std::uint16_t rate, std::uint32_t count);

// Bytes after `count` samples that make the file length even: "" or one
// pad byte.
std::string Padding(std::uint64_t count);

// Turns the samples of `input` into a QSM file at `output`, in chunks, so
// memory stays bounded whatever the input's length: an input that can seek
// is measured and then copied; any other (a pipe) is copied as it comes with
// the count written last at its place in the new file, or, when the output
// is a device or FIFO written directly, held in a scratch file in the
// system's temporary directory until it has ended. Fails, leaving no output
// behind (a device or FIFO keeps what reached it), when
// the input cannot be read, holds more than `maxCount` samples or changes
// size while read, or the output cannot be written; `failure` then names
// the file and what is wrong.
bool ConvertSampleFile(const std::string& input, const std::string& output,
                       std::uint16_t rate, std::uint64_t maxCount,
                       common::Error* failure);

}  // namespace sample
