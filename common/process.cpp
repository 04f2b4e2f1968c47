#include "process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace common {

namespace {

// A handful of slots of fixed size: a signal handler reads them without
// allocating or locking. A run writes at most a few outputs at a time (the
// pointer list and a copy, say). A path that reaches the system is shorter
// than 4096 bytes on every platform we build for.
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
  // 0 free, 1 being filled or emptied, 2 holds a path to remove.
  volatile std::sig_atomic_t state = 0;
  char path[kPathBytes];
};

Slot slots[kSlots];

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
  RemoveGuardedTempFiles();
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

int GuardTempFile(const std::string& nativePath) {
  if (nativePath.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].state != 0) continue;
    slots[i].state = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(slots[i].path, nativePath.c_str(), nativePath.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slots[i].state = 2;
    return i;
  }
  return -1;
}

void UnguardTempFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].state = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot].state = 0;
}

void ForEachGuardedTempFile(void (*remove)(const char* nativePath)) {
  for (Slot& slot : slots) {
    if (slot.state == 2) remove(slot.path);
  }
}

}  // namespace common
