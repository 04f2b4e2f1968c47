// Windows programs read their command lines in the active ANSI code page;
// POSIX systems read them as bytes, with no lead bytes.
#include "code_page.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

command_line::LeadBytes CodePageLeadBytes() {
  command_line::LeadBytes leadBytes;
#ifdef _WIN32
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    leadBytes.isLead[byte] =
        IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
  }
#endif
  return leadBytes;
}

}  // namespace platform
