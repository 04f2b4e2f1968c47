// Start-up of instlist on each operating system. The rest of what instlist
// needs from the system sits beside it, one concern per header: console.h,
// files.h, file_stamp.h, program_start.h, code_page.h. Paths and command
// lines are byte strings written with backslashes; the POSIX side turns
// every backslash into '/' where they meet the system and nowhere else, so
// everything printed or written keeps its backslashes.
#pragma once

#include <string>

namespace platform {

// Makes the process fit for whatever it was started with, before it opens
// any file: the standard streams 0, 1 and 2 open (on the null device when
// they are closed), so no file opened later takes their place; a console
// that went away gives write errors rather than ending the run (SIGPIPE
// ignored); started programs can be waited for (SIGCHLD at its default).
// Returns false with the reason in `why` when it cannot.
bool PrepareProcess(std::string* why);

// Prepares the console once at start-up: standard output in binary mode, so a
// written CR LF stays exactly CR LF.
void InitConsole();

}  // namespace platform
