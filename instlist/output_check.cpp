/*
 * Detects whether a program wrote its output by comparing stamps of the file. WatchOutput stamps
 * and marks it beforehand, Judge weighs a later stamp against that, and RestoreTime follows where
 * the verdict asks.
 */
#include "output_check.h"

#include "files.h"
#include "temp_files.h"

namespace output_check {

namespace {

// 1980-01-02 00:00:00 UTC in the unit of FileStamp::modified.
#ifdef _WIN32
constexpr int64_t kSentinel = 119600928000000000;  // 100 ns since 1601
#else
constexpr int64_t kSentinel = 315619200LL * 1000000000;  // ns since 1970
#endif

}  // namespace

Verdict Judge(const Watch& watch, const platform::FileStamp& after) {
  // Marking changed the time, so against the original stamp an untouched marked file would look
  // written.
  const platform::FileStamp& before =
      watch.marked ? watch.marker : watch.original;
  Verdict verdict;
  verdict.written = after.exists && (!after.regular || after != before);
  // The whole stamp must match: at the sentinel time but with 17 bytes instead of 16, the file
  // counts as written.
  verdict.restoreTime = watch.marked && after == watch.marker;
  return verdict;
}

Watch WatchOutput(LineIo* io, const std::string& path) {
  Watch watch;
  watch.original = io->Stamp(path);
  if (!watch.original.exists || !watch.original.regular) return watch;
  if (!io->SetModified(path, kSentinel)) return watch;
  // Stamped anew, so the marker holds the time as the file system stored it.
  watch.marker = io->Stamp(path);
  watch.marked = watch.marker.exists;
  if (!watch.marked) {
    RestoreTime(io, path, watch.original);
    return watch;
  }
  // Should a signal end the run now, the output gets its own time back.
  watch.guard = common::GuardModifiedTime(platform::NativePath(path),
                                          watch.marker.modified,
                                          watch.original.modified);
  return watch;
}

// Called after RestoreTime, so the guard covers the file until its time is back.
void EndWatch(const Watch& watch) {
  common::ReleaseGuard(watch.guard);
}

void RestoreTime(LineIo* io, const std::string& path,
                 const platform::FileStamp& original) {
  io->SetModified(path, original.modified);
}

}  // namespace output_check
