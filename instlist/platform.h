// The few things instlist needs from the operating system, behind one small
// interface. Paths and command lines are byte strings written with
// backslashes; the POSIX side turns every backslash into '/' here and nowhere
// else, so everything printed or written keeps its backslashes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "command_line.h"

namespace platform {

// Writes `line` and CR LF to standard output, collected in a buffer that goes
// out in large pieces. A failed write drops the text; the run goes on.
void WriteConsoleLine(const std::string& line);

// Pushes everything written to standard output out: before another program
// writes to the same console, before a line on standard error, before the
// usage wait and at the end.
void FlushConsole();

// Why the first write to standard output that failed did, or empty when
// none did. A failed console write never stops the run.
std::string ConsoleWriteError();

// Waits up to `ms` milliseconds; a key pressed on the console ends the wait
// early when standard input is a terminal.
void WaitForKeyOrTimeout(int ms);

// The path as the file system sees it (backslashes mapped on POSIX).
std::string NativePath(const std::string& path);

// Creates one directory level. Returns true when the directory was created or
// already exists; otherwise false with the reason in `why`.
bool MakeDirectory(const std::string& path, std::string* why);

// Opens a file for reading in binary mode, not inherited by started
// programs. Returns nullptr with the reason in `why` on failure.
FILE* OpenForReading(const std::string& path, std::string* why);

// A file being written in place of the file at a path. The bytes go to a new,
// uniquely named file created exclusively beside the file the path leads to
// (a symbolic link is written through and stays a link), which CommitOutput
// renames over it, so a write that fails leaves an earlier file as it was.
// The new file keeps the permissions of the file it replaces. A device or a
// FIFO, which cannot be replaced, is written directly. The file is not
// inherited by started programs.
struct OutputFile {
  FILE* file = nullptr;  // nullptr when none is open
  std::string tempPath;  // the new file; empty when writing directly
  std::string target;    // the file it replaces
  int guard = -1;        // the new file's slot in common::GuardTempFile
};

// Opens `out` for the bytes meant for `path`. Returns false with the reason
// in `why`, leaving nothing behind.
bool CreateOutput(const std::string& path, OutputFile* out, std::string* why);

// Closes `out` and puts the new file in place. Returns false with the reason
// in `why` when the close or the rename failed; the new file is then removed.
bool CommitOutput(OutputFile* out, std::string* why);

// Closes `out` and removes the new file: the earlier file stays as it was.
// Does nothing when `out` is not open.
void DiscardOutput(OutputFile* out);

// Copies `from` over `to` through an OutputFile, so a copy that fails leaves
// an existing target as it was. Copying a file onto itself succeeds and
// changes nothing.
bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why);

// Deletes a file. A file that is not there counts as deleted.
bool DeleteFileIfPresent(const std::string& path, std::string* why);

// True when a regular file (or anything the file system lists) is at `path`.
bool FileExists(const std::string& path);

// What tells one state of a file from another: which file it is, when it was
// last written and its size. A file that is renamed into place or written
// changes its stamp.
struct FileStamp {
  bool exists = false;
  bool regular = false;  // only a regular file's stamp shows a write
  uint64_t device = 0;
  uint64_t file = 0;
  int64_t modified = 0;  // in the system's finest unit
  uint64_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (a link is followed).
FileStamp StampFile(const std::string& path);

// The outcome of starting a program and waiting for it.
struct RunResult {
  bool started = false;    // false: the program could not be started
  bool exited = false;     // true: it ended by itself with `exitCode`
  int exitCode = 0;
  std::string why;         // why it did not start, or how it ended abnormally
};

// The lead bytes of the code page in which started programs read their
// command lines: the active ANSI code page on Windows, none on POSIX.
command_line::LeadBytes CodePageLeadBytes();

// Starts the program that `commandLine` names and waits for it, without a
// command interpreter. The command line follows the Windows C runtime's
// argument rules (see command_line.h), with CodePageLeadBytes(). The program
// gets the signal settings instlist was started with, except SIGPIPE and
// SIGCHLD at their defaults, and no blocked signals.
RunResult RunProgram(const std::string& commandLine);

// Text of the last system error, for messages.
std::string LastErrorText();

}  // namespace platform
