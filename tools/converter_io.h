// File handling shared by the converters: reading an input with a size
// limit, writing an output so that it appears whole or not at all, and the
// one-line error reports on standard error.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "output_file.h"

namespace converter_io {

// What went wrong and with which file: reported as "program: file: what".
struct Failure {
  std::string file;
  std::string what;
};

// Prepares a converter before it opens any file: standard input, output and
// error that arrived closed are opened on the null device, so no input or
// output file lands on descriptor 2 and receives an error line. Nothing to
// do on Windows.
void PrepareProcess();

// Prints "program: file: what" as one line on standard error, with the
// bytes of `file` and `what` shown by Printable.
void ReportFailure(const char* program, const Failure& failure);

// `text` with every control byte (below 32, and 127) written as an escape:
// \n, \r, \t, or \xNN; so a message stays on one line and shows what the
// name or value really holds. Other bytes stay as they are.
std::string Printable(const std::string& text);

// Reads `text` as a decimal whole number from 1 to `max` (at most 2^60),
// digits only: no sign, no blanks, nothing around it. Leading zeros are
// allowed. False for anything else.
bool ParseWholeNumber(const std::string& text, std::uint64_t max,
                      std::uint64_t* value);

// Prints "usage: <usage>" as one line on standard error.
void ReportUsage(const char* usage);

// The reason of the last failed C library call, or "" when it left none.
std::string SystemErrorText();

enum class ReadResult { kOk, kTooLong, kFailed };

// Reads `in` from its position to its end into `bytes`; the results are as
// for ReadInput.
ReadResult ReadStream(std::istream& in, std::uint64_t maxBytes,
                      std::string* bytes, std::string* why);

// Reads the file at `path` (binary) into `bytes`. kTooLong when it holds more
// than `maxBytes` bytes (reading stops there); kFailed with the reason in
// `why` when it cannot be opened or read.
ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, std::string* why);

// Writes `bytes` as the whole output at `path` (see output_file.h): created
// or replaced whole, written through a link, written directly into a device
// or FIFO. On failure an earlier file is left as it was.
bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why);

}  // namespace converter_io
