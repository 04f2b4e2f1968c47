// An output that appears whole or not at all.
//
// A regular file (or a name not taken yet) is written under a fresh
// temporary name in the same directory, created exclusively, and renamed over
// the final name when complete, so an earlier file stays as it was until the
// new one is whole and a failure leaves nothing behind. A symbolic link is
// followed to the name it finally points at, which is then written this way;
// the link itself stays. An existing output that is not a regular file (a
// device, a FIFO) is opened and written directly, never replaced.
//
// Every call that fails puts "what failed: reason" in `why`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

struct OutputFile {
  std::string target;    // the name finally written, links followed
  std::string tempPath;  // "" when the target is written directly
  std::intptr_t handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
  int guard = -1;        // the temporary file's slot in GuardTempFile
};

// Opens `path` for writing as above. The temporary file is guarded (see
// common::GuardTempFile): a signal that ends the run removes it first.
// common::PrepareProcess makes an exceeded file size limit or a FIFO whose
// reader went away a failed write that is reported, not a death.
bool CreateOutput(const std::string& path, OutputFile* out, std::string* why);

// Appends `size` bytes.
bool WriteOutput(OutputFile* out, const char* data, std::size_t size,
                 std::string* why);

// Closes the output and puts it into place. On failure the temporary file is
// removed and an earlier file at the target is left as it was.
bool CommitOutput(OutputFile* out, std::string* why);

// Closes the output and removes the temporary file; the target is left as it
// was (an output written directly keeps what reached it).
void DiscardOutput(OutputFile* out);

// The platform's part of the above (output_file_posix.cpp,
// output_file_win32.cpp). Closes the output's handle: false with "cannot
// write: reason" when its data could not be stored.
bool CloseOutputHandle(OutputFile* out, std::string* why);
// Renames the temporary file over the target: false with "cannot replace:
// reason".
bool MoveIntoPlace(const OutputFile& out, std::string* why);
// Removes a temporary file, keeping the reason of an earlier failure.
void RemoveTempFile(const std::string& tempPath, int guard);

// A name for the temporary file of `target`, beside it: the target's name
// with a random part and ".part" added. Each call gives another one; the
// file is created exclusively, so a name that is taken is simply skipped.
std::string TempPathCandidate(const std::string& target);

// Writes `bytes` as the whole output at `path`, as above. On failure an
// earlier file is left as it was.
bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why);

}  // namespace common
