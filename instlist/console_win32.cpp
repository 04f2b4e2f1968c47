// Windows side of the console: the usage wait ends on a key press.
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
