#include "device_name.h"

#include "path_parts.h"

namespace common {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsDevice(const std::string& base) {
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$",
                                       "CONOUT$"};
  for (const char* name : kNames) {
    if (base == name) return true;
  }
  // COM1 to COM9 and LPT1 to LPT9 (COM0 and LPT0 are ordinary names).
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 ||
                              base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string ReservedDeviceName(std::string_view path) {
  const std::size_t separator = path.find_last_of(kWindowsSeparators);
  std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  // Windows drops trailing dots and blanks from a name.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    name.remove_suffix(1);
  }
  // The part before the first dot counts; blanks at its end do not.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = Upper(base);
  return IsDevice(upper) ? upper : std::string();
}

// Windows refuses such a name as a file; elsewhere CON or nul.qsm are
// ordinary file names.
bool RefuseDeviceName(const std::string& path, Error* failure) {
#ifdef _WIN32
  const std::string device = ReservedDeviceName(path);
  if (device.empty()) return false;
  *failure = Error(path, DeviceNameReason(device), "");
  return true;
#else
  (void)path;
  (void)failure;
  return false;
#endif
}

bool RefuseDeviceNames(const std::vector<std::string>& paths,
                       Error* failure) {
  for (const std::string& path : paths) {
    if (RefuseDeviceName(path, failure)) return true;
  }
  return false;
}

std::string DeviceNameReason(const std::string& device) {
  return "names the device " + device +
         ", not a file: Windows keeps that name for the device in every "
         "folder and with any extension, so choose another name";
}

}  // namespace common
