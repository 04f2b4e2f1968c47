// Small driver files that a list's copy lines take for what they are: a
// QSM file whose header counts its samples, a QFM file with both speakers
// on.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A QSM file at the driver's default rate holding `samples`, padded to an
// even length.
inline std::string QsmBytes(const std::string& samples) {
  const auto count = static_cast<std::uint32_t>(samples.size());
  std::string qsm = {0, 0, static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                     static_cast<char>(count >> 8), static_cast<char>(count)};
  qsm += samples;
  if (count % 2 != 0) qsm += '\x80';
  return qsm;
}

// A QFM file of zeros (a value every register takes), both speakers on.
inline std::string QfmBytes() {
  std::string qfm(30, '\0');
  qfm[29] = static_cast<char>(0xC0);
  return qfm;
}

}  // namespace testing_support
