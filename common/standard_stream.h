// Standard input and output as a whole input or output in one piece, for
// the programs that take "-" as the name of either. Binary on every
// platform: no byte is changed on the way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file_read.h"
#include "messages.h"

namespace common {

// Puts `stream` in binary mode on Windows, after passing on what an output
// stream holds, so no byte is changed on the way: a written LF stays a plain LF and CR LF
// stays CR LF. Nothing to do elsewhere.
void UseBinaryMode(std::FILE* stream);

// The name that stands for standard input or output on a command line.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// Reads standard input to its end, as ReadInput reads a file.
// An error there names the file "-".
ReadResult ReadStandardInput(std::uint64_t maxBytes, std::string* bytes,
                             Error* error);

// Writes `bytes` to standard output: false with "-: cannot write: reason".
bool WriteStandardOutput(const std::string& bytes, Error* error);

// ReadInput for a file, ReadStandardInput for "-".
ReadResult ReadNamedInput(const std::string& path, std::uint64_t maxBytes,
                          std::string* bytes, Error* error);

// WriteWholeOutput for a file, WriteStandardOutput for "-".
bool WriteNamedOutput(const std::string& path, const std::string& bytes,
                      Error* error);

// An output of a program that writes several: its name and its bytes.
struct NamedOutput {
  std::string path;
  std::string bytes;
};

// Writes several outputs as one, each as WriteNamedOutput would, but every
// file's bytes are complete beside it before any takes its name, and
// standard output gets its bytes only then: a failure up to that point
// leaves every earlier file as it was. Only putting a complete file in place
// can still fail after another has been. On failure `error` names the
// output that failed.
bool WriteNamedOutputsTogether(const std::vector<NamedOutput>& outputs,
                               Error* error);

}  // namespace common
