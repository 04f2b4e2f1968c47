#include "temp_files.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>

#include "file_access.h"
#else
#include <unistd.h>
#endif

namespace common {

namespace {

// A handful of slots of fixed size: the removal reads them without
// allocating or locking. A run writes at most a few outputs at a time (the
// pointer list and a copy, say).
constexpr int kSlots = 8;

#ifdef _WIN32
// The path as DeleteFileW takes it (its extended form when it is long),
// made when the file is guarded, so the removal converts nothing.
using PathChar = wchar_t;
constexpr std::size_t kPathChars = 32768;

std::wstring SlotForm(const std::string& nativePath) {
  std::wstring wide;
  return WideFormAnyLength(nativePath.c_str(), &wide) ? wide : std::wstring();
}

void RemovePath(const wchar_t* path) { DeleteFileW(path); }
#else
// A path that reaches the system is shorter than this.
using PathChar = char;
constexpr std::size_t kPathChars = 4096;

std::string SlotForm(const std::string& nativePath) { return nativePath; }

void RemovePath(const char* path) { unlink(path); }
#endif

// A slot is taken by whoever moves it on from the state it found: the
// program fills a free slot and frees a held one; the removal takes a held
// one for good, as the run ends right after it.
enum SlotState : int { kFree, kFilling, kHeld, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  PathChar path[kPathChars];
};
static_assert(std::atomic<int>::is_always_lock_free,
              "the removal runs in signal handlers");

Slot slots[kSlots];

}  // namespace

int GuardTempFile(const std::string& nativePath) {
  const auto path = SlotForm(nativePath);
  if (path.empty() || path.size() >= kPathChars) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int found = kFree;
    if (!slots[i].state.compare_exchange_strong(found, kFilling)) continue;
    std::copy(path.c_str(), path.c_str() + path.size() + 1, slots[i].path);
    slots[i].state.store(kHeld);
    return i;
  }
  return -1;
}

void UnguardTempFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  int found = kHeld;
  slots[slot].state.compare_exchange_strong(found, kFree);
}

void RemoveGuardedTempFiles() {
  for (Slot& slot : slots) {
    // A slot another removal has taken (one that this signal interrupted)
    // is removed again: its path stays as it is.
    int found = kHeld;
    if (slot.state.compare_exchange_strong(found, kRemoving) ||
        found == kRemoving) {
      RemovePath(slot.path);
    }
  }
}

#ifndef _WIN32
SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &saved_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
#endif

}  // namespace common
