// Start-up preparation shared by every program.
#pragma once

namespace common {

// Prepares a program at the very start of main, before it opens any file:
// - standard input, output and error that arrived closed (on Windows:
//   missing, as for a program started detached) are opened on the null
//   device, so no file of the run lands on descriptor 2 and receives an
//   error line, writes to them succeed and started programs inherit them;
// - SIGPIPE and SIGXFSZ are ignored, so a reader that went away or a file
//   size limit is a failed write that is reported, not a silent death;
// - SIGCHLD ignored by whoever started the program is set back to its
//   default, so started programs can be waited for;
// - HUP, INT, QUIT, TERM, XCPU, ALRM, USR1 and USR2 (each unless it arrived
//   ignored) first remove every guarded temporary file (temp_files.h), then
//   end the run by that same signal; on Windows Ctrl-C, Ctrl-Break and
//   closing the console do the same;
// - running out of memory anywhere is the one line "program: out of
//   memory" on standard error and exit status 1, after the guarded
//   temporary files are removed;
// - on Windows standard output and error are in binary mode, so a written
//   CR LF stays exactly CR LF and an error line ends in a plain LF.
// When a closed standard stream cannot be opened, reports
// "program: cannot start: why" and ends with exit status 1.
void PrepareProcess(const char* program);

}  // namespace common
