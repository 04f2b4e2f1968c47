#include "output_file.h"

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

}  // namespace

std::string TempPathCandidate(const std::string& target) {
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
  return target + "." + tag + ".part";
}

bool CommitOutput(OutputFile* out, std::string* why) {
  const bool placed = CloseOutputHandle(out, why) &&
                      (out->tempPath.empty() || MoveIntoPlace(*out, why));
  if (!placed) {
    DiscardOutput(out);
    return false;
  }
  out->tempPath.clear();
  return true;
}

void DiscardOutput(OutputFile* out) {
  std::string ignored;  // the data is dropped anyway
  if (out->handle != -1) CloseOutputHandle(out, &ignored);
  if (!out->tempPath.empty()) RemoveTempFile(out->tempPath, out->guard);
  out->tempPath.clear();
}

bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why) {
  OutputFile out;
  if (!CreateOutput(path, &out, why)) return false;
  if (!WriteOutput(&out, bytes.data(), bytes.size(), why)) {
    DiscardOutput(&out);
    return false;
  }
  return CommitOutput(&out, why);
}

}  // namespace common
