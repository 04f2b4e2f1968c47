/*
 * Compares the output name with the others in order and stops at the first clash, so `failure`
 * names that one and stays untouched when nothing clashes.
 */
#include "sprite_files.h"

#include "file_identity.h"
#include "standard_stream.h"

namespace sprite_files {

bool WouldDestroy(const std::string& output,
                  const std::vector<std::string>& others,
                  common::Failure* failure) {
  if (common::IsStandardStream(output)) return false;
  for (const std::string& other : others) {
    // "a.png" and "./a.png" differ as strings, so that clash is left to SameFile.
    if (!common::IsStandardStream(other) &&
        (output == other || common::SameFile(output, other))) {
      *failure = {output, "is the same file as " + other +
                              ", which writing it would destroy: name another "
                              "output file"};
      return true;
    }
  }
  return false;
}

}  // namespace sprite_files
