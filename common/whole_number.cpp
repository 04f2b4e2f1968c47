/*
 * Accumulates the digits left to right and stores the result only on success.
 */
#include "whole_number.h"

namespace common {

bool ParseWholeNumber(const std::string& text, std::uint64_t max,
                      std::uint64_t* value) {
  if (text.empty()) return false;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking at each digit keeps the next multiplication by ten within 64 bits.
    if (number > max) return false;
  }
  if (number == 0) return false;
  *value = number;
  return true;
}

}  // namespace common
