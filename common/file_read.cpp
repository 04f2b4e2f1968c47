/*
 * Collects a whole input in memory, chunk by chunk, and stops as soon as it would pass the
 * caller's limit. ReadInput opens, reads and closes a path through the file layer, while
 * ReadStream drains a stream that the caller owns.
 */
#include "file_read.h"

#include <cerrno>
#include <vector>

#include "file_io.h"

namespace common {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

ReadResult Failed(Error* error, const std::string& file, const char* whatFailed,
                  const std::string& reason) {
  *error = Error(file, whatFailed, reason);
  return ReadResult::kFailed;
}

}  // namespace

ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, Error* error) {
  bytes->clear();
  File file;
  std::uint64_t size = 0;
  std::string why;
  if (!OpenForReading(path, &file, &size, &why)) {
    return Failed(error, path, kCannotOpen, why);
  }
  std::vector<unsigned char> chunk(kChunkSize);
  ReadResult result = ReadResult::kOk;
  for (;;) {
    std::size_t got = 0;
    if (!ReadSome(file, chunk.data(), chunk.size(), &got, &why)) {
      result = Failed(error, path, kCannotRead, why);
      break;
    }
    if (got == 0) break;
    // `bytes` never exceeds `maxBytes`, so the subtraction cannot wrap, as a sum might. With a
    // limit of 4 and a chunk of 5, 5 > 4 - 0 ends the read with nothing appended.
    if (got > maxBytes - bytes->size()) {
      result = ReadResult::kTooLong;
      break;
    }
    bytes->append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  std::string ignored;  // closing a read-only file loses nothing
  Close(&file, &ignored);
  return result;
}

ReadResult ReadStream(std::istream& in, const std::string& name,
                      std::uint64_t maxBytes, std::string* bytes, Error* error) {
  bytes->clear();
  std::vector<char> chunk(kChunkSize);
  for (;;) {
    // Cleared so that a failure that sets no errno yields an empty reason, not a stale one.
    errno = 0;
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.bad()) return Failed(error, name, kCannotRead, SystemErrorText());
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes - bytes->size()) return ReadResult::kTooLong;
    bytes->append(chunk.data(), got);
    // The last, short read also sets failbit, so only bad() above counts as an error.
    if (in.eof()) return ReadResult::kOk;
  }
}

}  // namespace common
