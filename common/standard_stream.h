// Standard input and output as a whole input or output in one piece, for
// the programs that take "-" as the name of either. Binary on every
// platform: no byte is changed on the way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "file_read.h"

namespace common {

// Puts `stream` in binary mode on Windows, after passing on what an output
// stream holds, so no byte is changed on the way: a written LF stays a plain LF and CR LF
// stays CR LF. Nothing to do elsewhere.
void UseBinaryMode(std::FILE* stream);

// The name that stands for standard input or output on a command line.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// Reads standard input to its end, as ReadInput reads a file.
ReadResult ReadStandardInput(std::uint64_t maxBytes, std::string* bytes,
                             std::string* why);

// Writes `bytes` to standard output: false with "cannot write: reason".
bool WriteStandardOutput(const std::string& bytes, std::string* why);

// ReadInput for a file, ReadStandardInput for "-".
ReadResult ReadNamedInput(const std::string& path, std::uint64_t maxBytes,
                          std::string* bytes, std::string* why);

// WriteWholeOutput for a file, WriteStandardOutput for "-".
bool WriteNamedOutput(const std::string& path, const std::string& bytes,
                      std::string* why);

}  // namespace common
