// Starting a converter and waiting for it, without a command interpreter.
#pragma once

#include <string>

#include "command_line.h"

namespace platform {

// The lead bytes of the code page in which started programs read their
// command lines: the active ANSI code page's on Windows, none on POSIX,
// where command lines are bytes.
command_line::LeadBytes CodePageLeadBytes();

// The ANSI code page in which the system reads names (GetACP) on Windows;
// 0 on POSIX, where names are bytes.
unsigned AnsiCodePage();

// The outcome of starting a program and waiting for it.
struct RunResult {
  bool started = false;    // false: the program could not be started
  bool exited = false;     // true: it ended by itself with `exitCode`
  int exitCode = 0;
  std::string why;         // why it did not start, or how it ended abnormally
};

// Starts the program that `commandLine` names and waits for it, without a
// command interpreter. The command line follows the Windows C runtime's
// argument rules (see command_line.h), with CodePageLeadBytes(). On POSIX
// the program gets the signal settings that common::SetSignalsOfStartedProgram
// (common/process.h) gives every started program.
RunResult RunProgram(const std::string& commandLine);

// Gives every program started from now on `name`=`value` in its
// environment, unless the environment instlist was started with holds
// `name` already (empty or not): the user's setting wins.
void DefaultForStartedPrograms(const char* name, const char* value);

}  // namespace platform
