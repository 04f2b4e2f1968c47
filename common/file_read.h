// Reading a whole input with a size limit, for the programs that take their
// input in one piece.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace common {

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

}  // namespace common
