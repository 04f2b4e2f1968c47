// Whether a converter wrote the file it must leave, also where the file
// system's clock is coarse (whole seconds on small-inode ext4, two seconds on
// FAT), so that a rewrite within one tick leaves the time as it was.
//
// Before the converter runs, an existing output has its modification time
// set to a sentinel, 1980-01-02 00:00:00 UTC: a time every file system in
// use can hold (FAT's range starts in 1980, in local time, hence the second
// day) and one that no write made now can give. Only that time changes, never
// the content, so a converter that fails leaves the user's file as it was.
// After the run the file was written if it is another file, another size, or
// its time is no longer the sentinel; a file the converter did not touch
// gets its own time back.
//
// When the time cannot be set (the file belongs to another user, or the file
// system refuses), the check falls back to comparing which file it is, its
// time and its size. That cannot tell a rewrite in place, to the same size,
// within one tick of the clock from no write at all: such a converter is
// reported as having written nothing. It errs that way only: a converter
// that wrote nothing is never taken for one that did.
#pragma once

#include <string>

#include "file_stamp.h"
#include "line_io.h"

namespace output_check {

// What is known of the output before the converter runs.
struct Watch {
  platform::FileStamp original;  // the file as it was, if any
  bool marked = false;           // its time was set to the sentinel
  platform::FileStamp marker;    // its stamp once marked
  int guard = -1;  // the slot that gives the time back should the run end
};

// What the run did to it.
struct Verdict {
  bool written = false;      // the converter left a file it wrote
  bool restoreTime = false;  // the marked file is untouched: give its time back
};

// The decision, from the watch and the stamp taken after the run. Anything
// other than a regular file (a device, a FIFO) counts as written when it is
// there, as its stamp shows nothing of a write.
Verdict Judge(const Watch& watch, const platform::FileStamp& after);

// Stamps the file at `path` and, when it is a regular file whose time this
// run may set, marks it with the sentinel. Should the run end by a signal
// before EndWatch, a marked file that is still unwritten gets its time back.
Watch WatchOutput(LineIo* io, const std::string& path);

// Sets the modification time of the file at `path` back to that of
// `original`. A failure leaves the sentinel time, which only makes the file
// look old.
void RestoreTime(LineIo* io, const std::string& path,
                 const platform::FileStamp& original);

// Ends the watch once the run has given back the time where it must.
void EndWatch(const Watch& watch);

}  // namespace output_check
