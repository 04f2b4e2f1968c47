// Names that Windows keeps for its devices. Opening "nul.qsm", "C:\snd\CON"
// or "com1.x.qfm" there reaches the null device, the console or a serial
// port, in every folder: a "file" of such a name is never made, reading it
// can wait for the keyboard or a port, and writing it looks like success.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "messages.h"

namespace common {

// The device (upper case: "NUL", "COM1", "CONOUT$") that the last
// component of `path` stands for under Windows' rule, or "" when it names
// no device. The rule: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// CONIN$ and CONOUT$, in any letter case, alone or followed by a dot and
// anything (an extension, or several), once the trailing dots and blanks
// that Windows drops from a name are dropped, and with blanks before the
// first dot ignored. '\', '/' and a drive's ':' separate components. A pure
// rule on the text, the same on every platform.
std::string ReservedDeviceName(std::string_view path);

// On Windows, true with `failure` saying so when `path` names a reserved
// device (see ReservedDeviceName): such a path is refused before anything
// is opened, as a source or an output must be a disk file there. Always
// false on other systems, where these are ordinary names.
bool RefuseDeviceName(const std::string& path, Error* failure);

// RefuseDeviceName for each of `paths` in turn, up to the first refused.
bool RefuseDeviceNames(const std::vector<std::string>& paths, Error* failure);

// The reason given for such a path: "names the device NUL, ...".
std::string DeviceNameReason(const std::string& device);

}  // namespace common
