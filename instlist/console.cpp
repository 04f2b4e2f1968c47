// Console output, the same on every platform: lines collect in one buffer
// and reach standard output in large pieces. FlushConsole is called where
// order matters: before a converter starts (it writes to the same console),
// before a report on standard error (so a shared terminal shows the report
// after the lines that led to it), before the usage wait and at the end.
#include "platform.h"
#include "write_buffer.h"

namespace platform {

namespace {

// Destroyed at exit, before the C runtime flushes standard output: a path
// that ends the program without FlushConsole loses no line either.
struct ConsoleBuffer : write_buffer::WriteBuffer {
  ~ConsoleBuffer() { Flush(stdout); }
};

ConsoleBuffer console;

}  // namespace

// A console that cannot be written to (a closed pipe, a full disk) loses the
// text; the run goes on.
void WriteConsoleLine(const std::string& line) {
  console.Write(stdout, line);
  console.Write(stdout, "\r\n");
}

void FlushConsole() {
  console.Flush(stdout);
  std::fflush(stdout);
}

}  // namespace platform
