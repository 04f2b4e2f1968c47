// The code page in which started programs read their command lines.
#pragma once

#include "command_line.h"

namespace platform {

// Its lead bytes: the active ANSI code page's on Windows, none on POSIX.
command_line::LeadBytes CodePageLeadBytes();

}  // namespace platform
