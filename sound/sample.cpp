#include "sample.h"

#include <cerrno>
#include <fstream>
#include <vector>

#include "file_read.h"
#include "messages.h"
#include "output_file.h"
#include "whole_number.h"

namespace sample {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::uint32_t kMaxRate = 65535;

void AppendBigEndian(std::string* bytes, std::uint32_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
    bytes->push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

bool Fail(common::Failure* failure, const std::string& file,
          const std::string& what) {
  *failure = common::Failure{file, what};
  return false;
}

std::string WithReason(const std::string& what) {
  const std::string reason = common::SystemErrorText();
  return reason.empty() ? what : what + ": " + reason;
}

std::string TooManySamples(std::uint64_t maxCount) {
  return "holds more than " + std::to_string(maxCount) +
         " samples, the most a QSM file can count";
}

// The size of `in` when it can seek (it is left at its start); false when it
// cannot.
bool MeasureSize(std::ifstream& in, std::uint64_t* size) {
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  if (!in || end < 0) {
    in.clear();
    return false;
  }
  *size = static_cast<std::uint64_t>(end);
  return true;
}

bool WriteOrFail(common::OutputFile* out, const std::string& bytes,
                 const std::string& output, common::Failure* failure) {
  std::string why;
  if (out->Write(bytes, &why)) {
    return true;
  }
  return Fail(failure, output, why);
}

// Copies the `count` samples of `in` into `out`, in chunks; fails when the
// input turns out to hold another number of samples than measured.
bool CopySamples(std::ifstream& in, const std::string& input,
                 std::uint64_t count, common::OutputFile* out,
                 const std::string& output, common::Failure* failure) {
  const std::string changed =
      "changed size while being read (" + std::to_string(count) +
      " bytes when opened)";
  std::vector<char> chunk(kChunkSize);
  std::uint64_t copied = 0;
  for (;;) {
    errno = 0;
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.bad()) return Fail(failure, input, WithReason("cannot read"));
    const auto got = static_cast<std::uint64_t>(in.gcount());
    if (got > count - copied) return Fail(failure, input, changed);
    copied += got;
    std::string why;
    if (!out->Write(chunk.data(), static_cast<std::size_t>(got), &why)) {
      return Fail(failure, output, why);
    }
    if (in.eof()) {
      return copied == count || Fail(failure, input, changed);
    }
  }
}

}  // namespace

bool ParseRate(const std::string& text, std::uint16_t* rate) {
  std::uint64_t value = 0;
  if (!common::ParseWholeNumber(text, kMaxRate, &value)) return false;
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
                       common::Failure* failure) {
  errno = 0;
  std::ifstream in(input, std::ios::binary);
  if (!in) return Fail(failure, input, WithReason("cannot open"));

  // The header holds the count, so it is known before a sample is written:
  // measured when the input can seek, else the input (a pipe, say) is read
  // whole first. The output is written strictly in order, which a device or
  // FIFO needs.
  std::uint64_t count = 0;
  std::string held;
  const bool streamed = MeasureSize(in, &count);
  if (!streamed) {
    std::string why;
    switch (common::ReadStream(in, maxCount, &held, &why)) {
      case common::ReadResult::kOk:
        break;
      case common::ReadResult::kTooLong:
        return Fail(failure, input, TooManySamples(maxCount));
      case common::ReadResult::kFailed:
        return Fail(failure, input, why);
    }
    count = held.size();
  } else {
    // A first read, before a size is trusted: a directory seeks, then fails
    // here.
    errno = 0;
    in.peek();
    if (in.bad()) return Fail(failure, input, WithReason("cannot read"));
    in.clear();
    if (count > maxCount) return Fail(failure, input, TooManySamples(maxCount));
  }

  common::OutputFile out;
  std::string why;
  if (!out.Create(output, &why)) {
    return Fail(failure, output, why);
  }
  const std::string header = QsmHeader(rate, static_cast<std::uint32_t>(count));
  const std::string padding = Padding(count);
  common::Failure copyFailure;
  const bool written =
      WriteOrFail(&out, header, output, &copyFailure) &&
      (streamed ? CopySamples(in, input, count, &out, output, &copyFailure)
                : WriteOrFail(&out, held, output, &copyFailure)) &&
      WriteOrFail(&out, padding, output, &copyFailure);
  if (!written) {
    out.Discard();
    *failure = copyFailure;
    return false;
  }
  if (!out.Commit(&why)) return Fail(failure, output, why);
  return true;
}

}  // namespace sample
