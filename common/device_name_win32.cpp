// Windows side of the device names: refused as files.
#include "device_name.h"

namespace common {

bool RefuseDeviceName(const std::string& path, Failure* failure) {
  const std::string device = ReservedDeviceName(path);
  if (device.empty()) return false;
  *failure = {path, DeviceNameReason(device)};
  return true;
}

}  // namespace common
