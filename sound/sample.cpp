#include "sample.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

#include "file_io.h"
#include "messages.h"
#include "output_file.h"
#include "scratch_file.h"
#include "stream_path.h"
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

bool Fail(common::Error* failure, const std::string& file,
          const std::string& whatFailed, const std::string& reason = "") {
  *failure = common::Error(file, whatFailed, reason);
  return false;
}

// An error of the output file, as the output file layer gave it.
bool Fail(common::Error* failure, const std::string& file,
          const common::Error& error) {
  *failure = error;
  failure->file = file;
  return false;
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
                 const std::string& output, common::Error* failure) {
  common::Error error;
  if (out->Write(bytes, &error)) {
    return true;
  }
  return Fail(failure, output, error);
}

// Copies the `count` samples of `in` into `out`, in chunks; fails when the
// input turns out to hold another number of samples than measured.
bool CopySamples(std::istream& in, const std::string& input,
                 std::uint64_t count, common::OutputFile* out,
                 const std::string& output, common::Error* failure) {
  const std::string changed =
      "changed size while being read (" + std::to_string(count) +
      " bytes when opened)";
  std::vector<char> chunk(kChunkSize);
  std::uint64_t copied = 0;
  for (;;) {
    errno = 0;
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.bad()) return Fail(failure, input, common::kCannotRead, common::SystemErrorText());
    const auto got = static_cast<std::uint64_t>(in.gcount());
    if (got > count - copied) return Fail(failure, input, changed);
    copied += got;
    common::Error error;
    if (!out->Write(chunk.data(), static_cast<std::size_t>(got), &error)) {
      return Fail(failure, output, error);
    }
    if (in.eof()) {
      return copied == count || Fail(failure, input, changed);
    }
  }
}

// Reads the next piece of an input of unknown length into `chunk`, adding
// its size to `*total`; `*got` is 0 at the end. False, with `failure` set,
// when reading fails or the input holds more than `maxCount` samples.
bool ReadPiece(std::istream& in, const std::string& input,
               std::vector<char>* chunk, std::uint64_t maxCount,
               std::uint64_t* total, std::size_t* got,
               common::Error* failure) {
  *got = 0;
  if (in.eof()) return true;
  errno = 0;
  in.read(chunk->data(), static_cast<std::streamsize>(chunk->size()));
  if (in.bad()) return Fail(failure, input, common::kCannotRead, common::SystemErrorText());
  *got = static_cast<std::size_t>(in.gcount());
  if (*got > maxCount - *total) {
    return Fail(failure, input, TooManySamples(maxCount));
  }
  *total += *got;
  return true;
}

// An input of unknown length (a pipe) into an output written through its
// temporary file: the samples follow a header whose count is written last,
// at its place, once the input has ended.
bool StreamThenCount(std::istream& in, const std::string& input,
                     std::uint16_t rate, std::uint64_t maxCount,
                     common::OutputFile* out, const std::string& output,
                     common::Error* failure) {
  if (!WriteOrFail(out, QsmHeader(rate, 0), output, failure)) return false;
  std::vector<char> chunk(kChunkSize);
  std::uint64_t count = 0;
  for (;;) {
    std::size_t got = 0;
    if (!ReadPiece(in, input, &chunk, maxCount, &count, &got, failure)) {
      return false;
    }
    if (got == 0) break;
    common::Error error;
    if (!out->Write(chunk.data(), got, &error)) {
      return Fail(failure, output, error);
    }
  }
  const std::string header = QsmHeader(rate, static_cast<std::uint32_t>(count));
  common::Error error;
  if (!WriteOrFail(out, Padding(count), output, failure)) return false;
  return out->WriteAt(0, header.data(), header.size(), &error) ||
         Fail(failure, output, error);
}

// Copies everything of `spool` into `out`, from its start; `count` bytes.
bool CopySpool(std::FILE* spool, std::uint64_t count, common::OutputFile* out,
               const std::string& output, common::Error* failure) {
  errno = 0;
  if (std::fflush(spool) != 0 || std::fseek(spool, 0, SEEK_SET) != 0) {
    return Fail(failure, output, "cannot read a temporary file", common::SystemErrorText());
  }
  std::vector<char> chunk(kChunkSize);
  std::uint64_t copied = 0;
  while (copied < count) {
    const std::size_t got =
        common::ReadRetrying(spool, chunk.data(), chunk.size());
    if (got == 0) {
      return Fail(failure, output, "cannot read a temporary file", common::SystemErrorText());
    }
    copied += got;
    common::Error error;
    if (!out->Write(chunk.data(), got, &error)) {
      return Fail(failure, output, error);
    }
  }
  return true;
}

// An input of unknown length into an output written directly (a device or
// a FIFO), which takes bytes strictly in order, the count first: the input
// is held in a scratch file until it has ended, then copied after the
// header.
bool SpoolThenCopy(std::istream& in, const std::string& input,
                   std::uint16_t rate, std::uint64_t maxCount,
                   common::OutputFile* out, const std::string& output,
                   common::Error* failure) {
  std::string why;
  std::FILE* spool = common::OpenScratchFile(&why);
  if (spool == nullptr) return Fail(failure, input, why);
  std::vector<char> chunk(kChunkSize);
  std::uint64_t count = 0;
  bool held = true;
  for (;;) {
    std::size_t got = 0;
    held = ReadPiece(in, input, &chunk, maxCount, &count, &got, failure);
    if (!held || got == 0) break;
    errno = 0;
    if (std::fwrite(chunk.data(), 1, got, spool) != got) {
      held = Fail(failure, input,
                  "cannot write to a temporary file", common::SystemErrorText());
      break;
    }
  }
  const bool written =
      held &&
      WriteOrFail(out, QsmHeader(rate, static_cast<std::uint32_t>(count)),
                  output, failure) &&
      CopySpool(spool, count, out, output, failure) &&
      WriteOrFail(out, Padding(count), output, failure);
  std::fclose(spool);
  return written;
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
                       common::Error* failure) {
  errno = 0;
  std::ifstream in(common::StreamPath(input), std::ios::binary);
  if (!in) {
    return Fail(failure, input, common::kCannotOpen, common::OpenErrorText(input));
  }

  // The header holds the count. An input that can seek is measured, then
  // copied in order. Any other (a pipe) is copied as it comes and the count
  // written afterwards at its place, or, for an output that cannot be written
  // at a position, held in a scratch file first. Either way memory stays a
  // few chunks whatever the input's length.
  std::uint64_t count = 0;
  const bool measured = MeasureSize(in, &count);
  if (measured) {
    // A first read, before a size is trusted: a directory seeks, then fails
    // here, and is reported as every program reports it, as no input to
    // open.
    errno = 0;
    in.peek();
    if (in.bad()) {
      return Fail(failure, input,
                  errno == EISDIR ? common::kCannotOpen : common::kCannotRead,
                  common::SystemErrorText());
    }
    in.clear();
    if (count > maxCount) return Fail(failure, input, TooManySamples(maxCount));
  }

  common::OutputFile out;
  common::Error error;
  if (!out.Create(output, &error)) {
    return Fail(failure, output, error);
  }
  common::Error copyFailure;
  bool written = false;
  if (measured) {
    written =
        WriteOrFail(&out, QsmHeader(rate, static_cast<std::uint32_t>(count)),
                    output, &copyFailure) &&
        CopySamples(in, input, count, &out, output, &copyFailure) &&
        WriteOrFail(&out, Padding(count), output, &copyFailure);
  } else if (out.Mode() != common::OutputMode::kDirect) {
    written = StreamThenCount(in, input, rate, maxCount, &out, output,
                              &copyFailure);
  } else {
    written = SpoolThenCopy(in, input, rate, maxCount, &out, output,
                            &copyFailure);
  }
  if (!written) {
    out.Discard();
    *failure = copyFailure;
    return false;
  }
  if (!out.Commit(&error)) return Fail(failure, output, error);
  return true;
}

}  // namespace sample
