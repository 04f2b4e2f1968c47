#include "output_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace common {

namespace {

// A well-mixed 64-bit value from a changing seed (splitmix64).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

constexpr std::string_view kTempSuffix = ".part";

}  // namespace

std::string RandomTag() {
  // Unpredictable enough that two runs rarely pick the same name; being
  // taken costs only another try, as the file is created exclusively.
  static std::uint64_t state =
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()) ^
      reinterpret_cast<std::uintptr_t>(&state);
  state = Mix(state);
  static const char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string tag;
  std::uint64_t bits = state;
  for (int i = 0; i < 8; ++i) {
    tag += kLetters[bits % 62];
    bits /= 62;
  }
  return tag;
}

std::string TempName(const std::string& target, const std::string& tag,
                     std::string_view separators, std::size_t nameMax,
                     std::size_t pathMax) {
  const std::size_t slash = target.find_last_of(separators);
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t added = 1 + tag.size() + kTempSuffix.size();
  if (nameMax < added || pathMax < nameStart + added) return std::string();
  std::size_t keep = std::min(
      {target.size() - nameStart, nameMax - added, pathMax - nameStart - added});
  // A cut never splits the bytes of one UTF-8 character: on Windows a name
  // that is no UTF-8 cannot be created.
  while (keep > 0 && keep < target.size() - nameStart &&
         (static_cast<unsigned char>(target[nameStart + keep]) & 0xC0) == 0x80) {
    --keep;
  }
  return target.substr(0, nameStart + keep) + "." + tag +
         std::string(kTempSuffix);
}

bool OutputFile::Commit(Error* error) {
  const OutputMode mode = mode_;
  if (mode == OutputMode::kClosed) return true;
  mode_ = OutputMode::kClosed;
  const bool placed = (mode != OutputMode::kInPlace || WriteInPlace(error)) &&
                      (mode != OutputMode::kTempFile || FlushToDisk(error)) &&
                      CloseHandle(error) &&
                      (mode != OutputMode::kTempFile || MoveIntoPlace(error));
  if (!placed) {
    Discard();
    return false;
  }
  tempPath_.clear();
  return true;
}

void OutputFile::Discard() {
  if (handle_ != kNoHandle) {
    Error ignored;  // the data is dropped anyway
    CloseHandle(&ignored);
  }
  mode_ = OutputMode::kClosed;
  written_ = 0;
  sequential_ = false;
  if (!tempPath_.empty()) RemoveTempFile();
  tempPath_.clear();
}

bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      Error* error) {
  OutputFile out;
  if (out.Create(path, error) && out.Write(bytes, error) && out.Commit(error)) {
    return true;
  }
  error->file = path;
  return false;
}

}  // namespace common
