// POSIX side of the device names: CON or nul.qsm are ordinary file names.
#include "device_name.h"

namespace common {

bool RefuseDeviceName(const std::string&, Failure*) { return false; }

}  // namespace common
