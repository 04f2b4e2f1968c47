// Reading a whole input with a size limit, for the programs that take their
// input in one piece.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "messages.h"

namespace common {

enum class ReadResult { kOk, kTooLong, kFailed };

// Reads `in` from its position to its end into `bytes`; the results are as
// for ReadInput, with `name` as the file that `error` names.
ReadResult ReadStream(std::istream& in, const std::string& name,
                      std::uint64_t maxBytes, std::string* bytes, Error* error);

// Reads the file at `path` (binary) through the file layer into `bytes`.
// kTooLong when it holds more than `maxBytes` bytes (reading stops there);
// kFailed with `error` set when it cannot be opened ("cannot open", also
// for a directory) or read ("cannot read").
ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, Error* error);

}  // namespace common
