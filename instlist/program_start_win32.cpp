// Windows side of starting a converter: CreateProcessW with the program
// named, sharing this console.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "files.h"
#include "program_start.h"
#include "started_program.h"
#include "system_error.h"

namespace platform {

namespace {

// Makes a standard handle inheritable, so a started program can be handed
// it. Handles that are not there (a program without a console) are skipped.
HANDLE InheritableStdHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

// The file of the program that a command line starts: its first argument,
// read as the C runtime reads it (up to the closing quote mark when it starts
// with one, else up to the first space or tab), with ".exe" added when its
// last component has no extension. It stays relative to the current
// directory, as a program path given to the command interpreter does. A
// tool\sox.bat or .cmd is never taken for tool\sox: it would run under
// cmd.exe, which reads the arguments by its own rules.
std::string ProgramFileOf(const std::string& commandLine) {
  const std::vector<std::string> args =
      command_line::Split(commandLine, CodePageLeadBytes());
  return ProgramFile(args.empty() ? std::string() : args[0]);
}

}  // namespace

command_line::LeadBytes CodePageLeadBytes() {
  command_line::LeadBytes leadBytes;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    leadBytes.isLead[byte] =
        IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
  }
  return leadBytes;
}

unsigned AnsiCodePage() { return GetACP(); }

RunResult RunProgram(const std::string& commandLine) {
  RunResult result;
  STARTUPINFOW startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = InheritableStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = InheritableStdHandle(STD_ERROR_HANDLE);

  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  // The program is named explicitly, so the system searches nowhere (left
  // to itself it would look beside instlist.exe before the current
  // directory). The program shares this console. Started without a console
  // (detached, by an IDE or a scheduled task), instlist has none to share:
  // the program then gets one without a window, not a console window of
  // its own popping up for every converter.
  const DWORD flags = GetConsoleCP() != 0 ? 0 : CREATE_NO_WINDOW;
  const std::string program = ProgramFileOf(commandLine);
  // Watched: Ctrl-C or closing the console ends the program before instlist.
  // The command line, bytes in the ANSI code page as the list holds them,
  // reaches the program as the ANSI functions would hand it on.
  BOOL created = common::StartWatchedProgram(program, commandLine, flags,
                                             &startup, &process);
  // Process creation can fail with ERROR_INTERNAL_ERROR before the program
  // has run at all (seen on a busy machine under Wine): nothing has happened
  // then, so the start is tried once more, from the same command line.
  if (!created && GetLastError() == ERROR_INTERNAL_ERROR) {
    created = common::StartWatchedProgram(program, commandLine, flags,
                                          &startup, &process);
  }
  if (!created) {
    result.why = common::WindowsErrorText(GetLastError());
    return result;
  }
  result.started = true;
  CloseHandle(process.hThread);
  common::WaitForWatchedProgram(process.hProcess);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.hProcess, &code)) {
    result.why = common::WindowsErrorText(GetLastError());
  } else if ((code & 0xF0000000u) == 0xC0000000u ||
             (code & 0xF0000000u) == 0x80000000u) {
    // An error or warning status of the system (0xC0000005 for an access
    // violation, 0x80000003 for a breakpoint, for instance): the program was
    // ended by an exception, not by itself. Small negative exit codes
    // (0xFFFFFFxx) are not such statuses.
    char text[64];
    std::snprintf(text, sizeof text, "ended by exception 0x%08lX",
                  static_cast<unsigned long>(code));
    result.why = text;
  } else {
    result.exited = true;
    result.exitCode = static_cast<int>(code);
  }
  CloseHandle(process.hProcess);
  return result;
}

// CreateProcessW hands the started program this process's environment.
void DefaultForStartedPrograms(const char* name, const char* value) {
  char probe[1];
  SetLastError(ERROR_SUCCESS);
  if (GetEnvironmentVariableA(name, probe, sizeof probe) == 0 &&
      GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
    SetEnvironmentVariableA(name, value);
  }
}

}  // namespace platform
