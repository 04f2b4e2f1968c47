// A build without libgme: no chip to play FM instruments on.
#include "chip_player.h"

namespace chip_player {

bool Available() { return false; }

bool RenderStream(const std::string&, std::size_t,
                  std::vector<std::int16_t>*, std::string* why) {
  *why = "this build has no FM chip player (it was built without libgme)";
  return false;
}

}  // namespace chip_player
