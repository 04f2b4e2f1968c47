// Slips with file names that the sprite tools refuse before they read or
// write anything.
#pragma once

#include <string>
#include <vector>

#include "messages.h"

namespace sprite_files {

// True, with what is wrong in `failure`, when `output` is the same file as
// one of `others` (the inputs, or an output written before it), judged by
// the files' identity (or, for files not made yet, the same name):
// writing it would destroy that file. "-" (standard
// input or output) is never the same file as anything.
bool WouldDestroy(const std::string& output,
                  const std::vector<std::string>& others,
                  common::Failure* failure);

}  // namespace sprite_files
