// The console: instlist's lines on standard output, and the usage wait.
#pragma once

#include <string>

namespace platform {

// Writes `line` and CR LF to standard output. On a terminal or console the
// line appears at once; otherwise (a file, a pipe) lines collect in a buffer
// that goes out in large pieces. A failed write drops the text; the run goes
// on.
void WriteConsoleLine(const std::string& line);

// Pushes everything written to standard output out: before another program
// writes to the same console, before a line on standard error, before the
// usage wait and at the end.
void FlushConsole();

// Why the first write to standard output that failed did, or empty when
// none did. A failed console write never stops the run.
std::string ConsoleWriteError();

// True when standard output is a terminal (POSIX) or a console (Windows),
// where a user watches the lines as they come (console_posix.cpp,
// console_win32.cpp).
bool StandardOutputIsTerminal();

// Waits up to `ms` milliseconds; a key pressed on the console ends the wait
// early when standard input is a terminal (console_posix.cpp,
// console_win32.cpp).
void WaitForKeyOrTimeout(int ms);

}  // namespace platform
