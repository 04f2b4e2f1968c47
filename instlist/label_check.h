// Labels in the pointer list that an assembler refuses: the same label for
// two lines (two files of one stem), or a label with a character that is no
// part of a symbol name (a file named "hat;rm.pcm"). The pointer list is
// written as it always was; the user gets a warning per such label.
#pragma once

#include <string>
#include <vector>

#include "pointer_list.h"

namespace label_check {

// What to warn of: "what" names the lines, "warning" says what is wrong.
struct LabelWarning {
  std::string what;
  std::string warning;
};

// One warning per label of `blocks` (in list order of first use) that is
// empty, starts with a digit or holds a byte other than an ASCII letter, a
// digit, '_', '.', '$' or one of 0x80 to 0xFF; and one per label that more
// than one line gives.
std::vector<LabelWarning> LabelWarnings(
    const std::vector<pointer_list::IncludeBlock>& blocks);

}  // namespace label_check
