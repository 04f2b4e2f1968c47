// Windows side of the console: whether standard output is a console, and the
// usage wait, which ends on a key press.
#include <conio.h>
#include <windows.h>

#include "console.h"

namespace platform {

namespace {

bool StdinIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace

// A console handle has a console mode; a file, a pipe or the NUL device
// (which _isatty takes for a terminal) has none.
bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void WaitForKeyOrTimeout(int ms) {
  if (ms <= 0) return;
  if (!StdinIsConsole()) {
    Sleep(static_cast<DWORD>(ms));
    return;
  }
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (_kbhit()) {
      // The key ends the wait and is not left for the shell (a function or
      // arrow key comes as two codes).
      while (_kbhit()) _getch();
      return;
    }
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= static_cast<ULONGLONG>(ms)) return;
    const ULONGLONG left = static_cast<ULONGLONG>(ms) - elapsed;
    Sleep(static_cast<DWORD>(left < 10 ? left : 10));
  }
}

}  // namespace platform
