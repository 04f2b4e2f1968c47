// Fuzz target: any bytes as raw samples, any text as the rate.
//
// The rate is taken exactly when it is a decimal whole number from 1 to
// 65535 with nothing around it. A conversion either writes exactly the QSM
// file (big-endian rate and count, the samples unchanged, one $80 byte when
// the count is odd) and nothing else, or fails with one message naming the
// input and the sample limit, leaving no file behind. A small limit stands
// in for the 2^32 samples no fuzz input reaches.
//
// Input: byte 0 says whether a rate is given (bit 0) and the limit (bits
// 1-7, 127 for none); then, with a rate, its text up to the first LF; the
// rest are the samples.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_check.h"
#include "sample.h"

namespace {

using fuzz_check::Require;

// The rule read plainly: digits only, at least one, leading zeros allowed,
// a value from 1 to 65535.
bool PlainRate(const std::string& text, uint16_t* rate) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const size_t nonZero = text.find_first_not_of('0');
  if (nonZero == std::string::npos) return false;  // zero
  const std::string digits = text.substr(nonZero);
  if (digits.size() > 5 || std::stoul(digits) > 65535) return false;
  *rate = static_cast<uint16_t>(std::stoul(digits));
  return true;
}

std::string ExpectedQsm(uint16_t rate, const std::string& samples) {
  const uint64_t n = samples.size();
  std::string qsm = {char(rate >> 8),        char(rate & 0xFF),
                     char(n >> 24 & 0xFF), char(n >> 16 & 0xFF),
                     char(n >> 8 & 0xFF),  char(n & 0xFF)};
  qsm += samples;
  if (n % 2 == 1) qsm += '\x80';
  return qsm;
}

const std::string& WorkDir();

// Removes the work directory when the fuzzer exits.
void RemoveWorkDir() {
  std::remove((WorkDir() + "/in.raw").c_str());
  std::remove((WorkDir() + "/out.qsm").c_str());
  rmdir(WorkDir().c_str());
}

const std::string& WorkDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/sample_fuzz.XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr, "a work directory is made");
    return pattern;
  }();
  static const bool removedAtExit = std::atexit(RemoveWorkDir) == 0;
  (void)removedAtExit;
  return dir;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the work directory besides "." and "..".
int EntryCount() {
  DIR* dir = opendir(WorkDir().c_str());
  Require(dir != nullptr, "the work directory can be listed");
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool rateGiven = data[0] & 1;
  const unsigned limitBits = data[0] >> 1;
  const uint64_t limit = limitBits == 127 ? sample::kMaxSampleCount : limitBits;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

  uint16_t rate = 0;
  if (rateGiven) {
    const size_t lf = rest.find('\n');
    const std::string text = rest.substr(0, lf);
    rest = lf == std::string::npos ? "" : rest.substr(lf + 1);
    uint16_t plain = 0;
    const bool valid = PlainRate(text, &plain);
    Require(sample::ParseRate(text, &rate) == valid,
            "a rate is taken exactly when it is 1-65535 in digits");
    if (!valid) return 0;
    Require(rate == plain, "the rate taken is the number written");
  }

  const std::string input = WorkDir() + "/in.raw";
  const std::string output = WorkDir() + "/out.qsm";
  {
    std::ofstream in(input, std::ios::binary | std::ios::trunc);
    in.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    Require(static_cast<bool>(in.flush()), "the input file is written");
  }
  std::remove(output.c_str());

  common::Error failure;
  const bool converted =
      sample::ConvertSampleFile(input, output, rate, limit, &failure);
  if (rest.size() > limit) {
    Require(!converted, "more samples than the limit are refused");
    Require(failure.file == input, "the message names the input");
    Require(failure.whatFailed.find(std::to_string(limit)) != std::string::npos,
            "the message names the limit");
    Require(!Exists(output), "a refused input leaves no output");
  } else {
    Require(converted, "samples within the limit convert");
    Require(ReadFile(output) == ExpectedQsm(rate, rest),
            "the QSM file is header, samples and padding exactly");
    Require(std::remove(output.c_str()) == 0, "the output can be removed");
  }
  Require(EntryCount() == 1, "nothing but the input is left behind");
  return 0;
}
