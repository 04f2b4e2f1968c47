// POSIX systems read command lines as bytes: no lead bytes.
#include "code_page.h"

namespace platform {

command_line::LeadBytes CodePageLeadBytes() { return {}; }

}  // namespace platform
