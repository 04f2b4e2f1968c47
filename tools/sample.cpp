/*
 * Copies raw sample bytes into a QSM file: a 6-byte header with rate and count, the samples, then
 * a pad byte if their number is odd. The input is streamed in chunks, so the count is patched into
 * the header once the end is reached. After the output is created, each failure while reading
 * discards it before returning.
 */
#include "sample.h"

#include <cerrno>
#include <fstream>
#include <vector>

namespace sample {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::uint32_t kMaxRate = 65535;
// The count follows the 2-byte rate.
constexpr std::streamoff kCountOffset = 2;

// Writes the low `size` bytes of `value`, highest first: 8000 (0x1F40) with size 2 gives 1F, then
// 40.
void AppendBigEndian(std::string* bytes, std::uint32_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
    bytes->push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// Always returns false, so callers can fill in the failure and return in one statement.
bool Fail(converter_io::Failure* failure, const std::string& file,
          const std::string& what) {
  *failure = converter_io::Failure{file, what};
  return false;
}

std::string WithReason(const std::string& what) {
  const std::string reason = converter_io::SystemErrorText();
  return reason.empty() ? what : what + ": " + reason;
}

}  // namespace

bool ParseRate(const std::string& text, std::uint16_t* rate) {
  if (text.empty()) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Stops at the first digit that passes the limit, which keeps `value` far from 32-bit
    // overflow: "70000" fails on its fifth digit.
    if (value > kMaxRate) return false;
  }
  if (value == 0) return false;
  *rate = static_cast<std::uint16_t>(value);
  return true;
}

std::string QsmHeader(std::uint16_t rate, std::uint32_t count) {
  std::string header;
  AppendBigEndian(&header, rate, 2);
  AppendBigEndian(&header, count, 4);
  return header;
}

std::string Padding(std::uint64_t count) {
  return count % 2 == 1 ? std::string(1, kPadByte) : std::string();
}

bool ConvertSampleFile(const std::string& input, const std::string& output,
                       std::uint16_t rate, std::uint64_t maxCount,
                       converter_io::Failure* failure) {
  errno = 0;
  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail(failure, input, WithReason("cannot open"));

  converter_io::OutputFile out;
  std::string why;
  // Opened after the input, so a missing input leaves the output untouched.
  if (!converter_io::CreateOutput(output, &out, &why)) {
    return Fail(failure, output, why);
  }
  // The count is known only at the end; it is written over this placeholder.
  const std::string placeholder = QsmHeader(rate, 0);
  out.stream.write(placeholder.data(), kHeaderSize);

  std::vector<char> chunk(kChunkSize);
  std::uint64_t count = 0;
  for (;;) {
    errno = 0;
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.bad()) {
      converter_io::DiscardOutput(&out);
      return Fail(failure, input, WithReason("cannot read"));
    }
    const auto got = static_cast<std::uint64_t>(in.gcount());
    // `count` never exceeds `maxCount`, so the subtraction cannot wrap. `maxCount` itself must fit
    // in 32 bits, because the count is narrowed to that for the header.
    if (got > maxCount - count) {
      converter_io::DiscardOutput(&out);
      return Fail(failure, input,
                  "holds more than " + std::to_string(maxCount) +
                      " samples, the most a QSM file can count");
    }
    count += got;
    out.stream.write(chunk.data(), static_cast<std::streamsize>(got));
    if (in.eof()) break;
  }

  // The pad byte is not part of `count`: 5 samples are stored as 6 bytes, but the header says 5.
  const std::string padding = Padding(count);
  out.stream.write(padding.data(), static_cast<std::streamsize>(padding.size()));
  const std::string header = QsmHeader(rate, static_cast<std::uint32_t>(count));
  // Overwrites just the 4 count bytes; the rate written at the start stays. This has to come
  // before the commit, which completes the output.
  out.stream.seekp(kCountOffset);
  out.stream.write(header.data() + kCountOffset, 4);
  if (!converter_io::CommitOutput(&out, &why)) return Fail(failure, output, why);
  return true;
}

}  // namespace sample
