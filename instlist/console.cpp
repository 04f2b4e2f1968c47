// Console output, the same on every platform: lines collect in one buffer
// and reach standard output in large pieces. FlushConsole is called where
// order matters: before a converter starts (it writes to the same console),
// before a report on standard error (so a shared terminal shows the report
// after the lines that led to it), before the usage wait and at the end.
// A terminal or console gets every line as it is written, as stdio does
// there: a run that stalls (on a device, a slow network share) still shows
// how far it came.
#include <cerrno>
#include <cstring>

#include "console.h"
#include "console_text.h"
#include "write_buffer.h"

namespace platform {

namespace {

// Destroyed at exit, before the C runtime flushes standard output: a path
// that ends the program without FlushConsole loses no line either.
struct ConsoleBuffer : write_buffer::WriteBuffer {
  ~ConsoleBuffer() { Flush(stdout); }
};

ConsoleBuffer console;

// The reason of the first failed console write, for the report at the end.
std::string consoleError;

void NoteConsoleError() {
  if (consoleError.empty()) consoleError = std::strerror(errno);
}

}  // namespace

// A console that cannot be written to (a closed pipe, a full disk) loses the
// text; the run goes on, and the end of the run reports it.
void WriteConsoleLine(const std::string& line) {
  // A Windows console window gets the characters of the line's bytes
  // (console_text.h), at once.
  static const bool window = common::IsConsoleWindow(stdout);
  if (window) {
    FlushConsole();
    std::string why;
    if (!common::WriteConsoleWindow(stdout, line + "\r\n", &why) &&
        consoleError.empty()) {
      consoleError = why;
    }
    return;
  }
  if (!console.Write(stdout, line) || !console.Write(stdout, "\r\n")) {
    NoteConsoleError();
  }
  // Looked at once, on the first line: standard output stays what it is.
  static const bool terminal = StandardOutputIsTerminal();
  if (terminal) FlushConsole();
}

void FlushConsole() {
  if (!console.Flush(stdout)) NoteConsoleError();
  if (std::fflush(stdout) != 0) NoteConsoleError();
}

std::string ConsoleWriteError() { return consoleError; }

}  // namespace platform
