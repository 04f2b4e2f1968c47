#include "output_check.h"

namespace output_check {

Verdict Judge(const Watch& watch, const platform::FileStamp& after) {
  const platform::FileStamp& before =
      watch.marked ? watch.marker : watch.original;
  Verdict verdict;
  verdict.written = after.exists && (!after.regular || after != before);
  verdict.restoreTime = watch.marked && after == watch.marker;
  return verdict;
}

}  // namespace output_check
