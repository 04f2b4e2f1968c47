// The few things instlist needs from the operating system, behind one small
// interface. Paths and command lines are byte strings written with
// backslashes; the POSIX side turns every backslash into '/' here and nowhere
// else, so everything printed or written keeps its backslashes.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Prepares the console once at start-up: standard output in binary mode, so a
// written CR LF stays exactly CR LF.
void InitConsole();

// Writes `line` and CR LF to standard output, collected in a buffer that goes
// out in large pieces. A failed write drops the text; the run goes on.
void WriteConsoleLine(const std::string& line);

// Pushes everything written to standard output out: before another program
// writes to the same console, before a line on standard error, before the
// usage wait and at the end.
void FlushConsole();

// Waits up to `ms` milliseconds; a key pressed on the console ends the wait
// early when standard input is a terminal.
void WaitForKeyOrTimeout(int ms);

// The path as the file system sees it (backslashes mapped on POSIX).
std::string NativePath(const std::string& path);

// Creates one directory level. Returns true when the directory was created or
// already exists; otherwise false with the reason in `why`.
bool MakeDirectory(const std::string& path, std::string* why);

// Opens a file for reading, or creates / empties one for writing, in binary
// mode. Returns nullptr with the reason in `why` on failure.
FILE* OpenForReading(const std::string& path, std::string* why);
FILE* OpenForWriting(const std::string& path, std::string* why);

// Copies `from` over `to`, replacing an existing file.
bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why);

// Deletes a file. A file that is not there counts as deleted.
bool DeleteFileIfPresent(const std::string& path, std::string* why);

// True when a regular file (or anything the file system lists) is at `path`.
bool FileExists(const std::string& path);

// The outcome of starting a program and waiting for it.
struct RunResult {
  bool started = false;    // false: the program could not be started
  bool exited = false;     // true: it ended by itself with `exitCode`
  int exitCode = 0;
  std::string why;         // why it did not start, or how it ended abnormally
};

// Starts the program that `commandLine` names and waits for it, without a
// command interpreter. The command line follows the Windows C runtime's
// argument rules (see command_line.h).
RunResult RunProgram(const std::string& commandLine);

// Text of the last system error, for messages.
std::string LastErrorText();

}  // namespace platform
