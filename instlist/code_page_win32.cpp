// The active ANSI code page's lead bytes.
#include <windows.h>

#include "code_page.h"

namespace platform {

command_line::LeadBytes CodePageLeadBytes() {
  command_line::LeadBytes leadBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    leadBytes.isLead[byte] =
        IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
  }
  return leadBytes;
}

}  // namespace platform
