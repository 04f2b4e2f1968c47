// File handling shared by the converters: reading an input with a size
// limit, writing an output so that it appears whole or not at all, and the
// one-line error reports on standard error.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace converter_io {

// What went wrong and with which file: reported as "program: file: what".
struct Failure {
  std::string file;
  std::string what;
};

// Prints "program: file: what" as one line on standard error.
void ReportFailure(const char* program, const Failure& failure);

// Prints "usage: <usage>" as one line on standard error.
void ReportUsage(const char* usage);

// The reason of the last failed C library call, or "" when it left none.
std::string SystemErrorText();

enum class ReadResult { kOk, kTooLong, kFailed };

// Reads the file at `path` (binary) into `bytes`. kTooLong when it holds more
// than `maxBytes` bytes (reading stops there); kFailed with the reason in
// `why` when it cannot be opened or read.
ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, std::string* why);

// An output being written under a temporary name next to its final path.
// Committing renames it over the final path; discarding removes it, so a
// failed conversion never leaves a file (and never touches an existing one).
struct OutputFile {
  std::string path;
  std::string tempPath;
  std::ofstream stream;
};

// The temporary name used for `path` while it is being written.
std::string TempPathFor(const std::string& path);

bool CreateOutput(const std::string& path, OutputFile* out, std::string* why);
// Closes the stream and renames it into place. On failure the temporary file
// is removed and the reason is in `why`.
bool CommitOutput(OutputFile* out, std::string* why);
void DiscardOutput(OutputFile* out);

// Writes `bytes` as the whole file at `path`, created or replaced.
bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why);

}  // namespace converter_io
