// Start-up preparation shared by every program.
#pragma once

namespace common {

// Prepares a program before it opens any file: standard input, output and
// error that arrived closed are opened on the null device, so no input or
// output file lands on descriptor 2 and receives an error line. Nothing to
// do on Windows.
void PrepareProcess();

}  // namespace common
