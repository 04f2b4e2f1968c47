// Decimal whole numbers as the programs' command lines and lists give them.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Reads `text` as a decimal whole number from 1 to `max` (at most 2^60),
// digits only: no sign, no blanks, nothing around it. Leading zeros are
// allowed. False for anything else.
bool ParseWholeNumber(const std::string& text, std::uint64_t max,
                      std::uint64_t* value);

}  // namespace common
