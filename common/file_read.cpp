#include "file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "messages.h"
#include "stream_path.h"

namespace common {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

std::string WithReason(const std::string& what, const std::string& reason) {
  return reason.empty() ? what : what + ": " + reason;
}

}  // namespace

ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, std::string* why) {
  bytes->clear();
  errno = 0;
  std::ifstream in(StreamPath(path), std::ios::binary);
  if (!in) {
    *why = WithReason("cannot open", OpenErrorText());
    return ReadResult::kFailed;
  }
  return ReadStream(in, maxBytes, bytes, why);
}

ReadResult ReadStream(std::istream& in, std::uint64_t maxBytes,
                      std::string* bytes, std::string* why) {
  bytes->clear();
  char chunk[kChunkSize];
  for (;;) {
    errno = 0;
    in.read(chunk, sizeof chunk);
    if (in.bad()) {
      *why = WithReason("cannot read", SystemErrorText());
      return ReadResult::kFailed;
    }
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes - bytes->size()) return ReadResult::kTooLong;
    bytes->append(chunk, got);
    if (in.eof()) return ReadResult::kOk;
  }
}

}  // namespace common
