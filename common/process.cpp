#include "process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "process_platform.h"
#include "temp_files.h"

namespace common {

namespace {

const char* programName = "";

// Writes `text` to standard error without allocating.
void WriteToStderr(const char* text) {
  const std::size_t length = std::strlen(text);
#ifdef _WIN32
  _write(2, text, static_cast<unsigned>(length));
#else
  ssize_t ignored = write(2, text, length);
  (void)ignored;
#endif
}

// The new-handler: running out of memory ends the run with one line,
// whatever was being done, instead of an uncaught exception.
[[noreturn]] void OutOfMemory() {
  UndoGuardedChanges();
  std::fflush(stdout);  // the console text that led here comes first
  WriteToStderr(programName);
  WriteToStderr(": out of memory\n");
  std::_Exit(1);
}

}  // namespace

void PrepareProcess(const char* program) {
  programName = program;
  std::set_new_handler(OutOfMemory);
  PreparePlatform(program);
}

}  // namespace common
