#include "temp_files.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>

#include "file_access.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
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

void RestoreTime(const wchar_t* path, std::int64_t marked,
                 std::int64_t original) {
  HANDLE file = CreateFileW(
      path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  if (GetFileTime(file, nullptr, nullptr, &now) &&
      ((static_cast<std::int64_t>(now.dwHighDateTime) << 32) |
       now.dwLowDateTime) == marked) {
    SetLastWriteTicks(file, original);
  }
  CloseHandle(file);
}
#else
// A path that reaches the system is shorter than this.
using PathChar = char;
constexpr std::size_t kPathChars = 4096;

std::string SlotForm(const std::string& nativePath) { return nativePath; }

void RemovePath(const char* path) { unlink(path); }

// stat and utimensat are safe in a signal handler.
void RestoreTime(const char* path, std::int64_t marked,
                 std::int64_t original) {
  struct stat info;
  if (stat(path, &info) != 0 || ModifiedNanos(info) != marked) return;
  SetModifiedNanos(path, original);
}
#endif

// A slot is taken by whoever moves it on from the state it found: the
// program fills a free slot and frees a held one; the removal takes a held
// one for good, as the run ends right after it.
enum SlotState : int { kFree, kFilling, kHeld, kRemoving };

// What a slot guards: a temporary file to remove, or a file whose time to
// give back.
enum SlotKind : int { kTempFile, kModifiedTime };

struct Slot {
  std::atomic<int> state{kFree};
  SlotKind kind = kTempFile;
  std::int64_t marked = 0;    // kModifiedTime: the time the run set
  std::int64_t original = 0;  // kModifiedTime: the time to give back
  PathChar path[kPathChars];
};
static_assert(std::atomic<int>::is_always_lock_free,
              "the removal runs in signal handlers");

Slot slots[kSlots];

// Fills a free slot; -1 when none is free or the path does not fit.
int Guard(const std::string& nativePath, SlotKind kind, std::int64_t marked,
          std::int64_t original) {
  const auto path = SlotForm(nativePath);
  if (path.empty() || path.size() >= kPathChars) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int found = kFree;
    if (!slots[i].state.compare_exchange_strong(found, kFilling)) continue;
    std::copy(path.c_str(), path.c_str() + path.size() + 1, slots[i].path);
    slots[i].kind = kind;
    slots[i].marked = marked;
    slots[i].original = original;
    slots[i].state.store(kHeld);
    return i;
  }
  return -1;
}

}  // namespace

int GuardTempFile(const std::string& nativePath) {
  return Guard(nativePath, kTempFile, 0, 0);
}

int GuardModifiedTime(const std::string& nativePath, std::int64_t marked,
                      std::int64_t original) {
  return Guard(nativePath, kModifiedTime, marked, original);
}

void ReleaseGuard(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  int found = kHeld;
  slots[slot].state.compare_exchange_strong(found, kFree);
}

void UndoGuardedChanges() {
  for (Slot& slot : slots) {
    // A slot another removal has taken (one that this signal interrupted)
    // is removed again: its path stays as it is.
    int found = kHeld;
    if (slot.state.compare_exchange_strong(found, kRemoving) ||
        found == kRemoving) {
      if (slot.kind == kModifiedTime) {
        RestoreTime(slot.path, slot.marked, slot.original);
      } else {
        RemovePath(slot.path);
      }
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

namespace {
constexpr std::int64_t kNanosPerSecond = 1000000000;
}  // namespace

std::int64_t ModifiedNanos(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosPerSecond +
         info.st_mtim.tv_nsec;
}

bool SetModifiedNanos(const char* path, std::int64_t nanos) {
  std::int64_t seconds = nanos / kNanosPerSecond;
  std::int64_t rest = nanos % kNanosPerSecond;
  if (rest < 0) {
    rest += kNanosPerSecond;
    seconds -= 1;
  }
  const struct timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<std::time_t>(seconds), static_cast<long>(rest)}};
  return utimensat(AT_FDCWD, path, times, 0) == 0;
}
#endif

}  // namespace common
