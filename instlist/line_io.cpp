/*
 * Carries out a list line's outside effects by passing each call to the platform layer or the
 * report functions. The state used here is lock_, which Lock hands over to be filled and Unlock
 * releases.
 */
#include "line_io.h"

#include <filesystem>
#include <system_error>

#include "console.h"
#include "files.h"
#include "program_start.h"
#include "run_state.h"

void SystemLineIo::Print(const std::string& line) {
  platform::WriteConsoleLine(line);
}

// The program writes to the same console: the lines before it go out first.
platform::RunResult SystemLineIo::Run(const std::string& commandLine) {
  platform::FlushConsole();
  return platform::RunProgram(commandLine);
}

platform::FileStamp SystemLineIo::Stamp(const std::string& path) {
  return platform::StampFile(path);
}

// The unit of `modified` differs by platform, so pass a value that came from Stamp on the same
// system.
bool SystemLineIo::SetModified(const std::string& path, int64_t modified) {
  return platform::SetModifiedTime(path, modified);
}

// `why` must not be null, as a failed copy writes its reason there. Copying a file onto itself
// succeeds without writing.
bool SystemLineIo::Copy(const std::string& from, const std::string& to,
                        std::string* why) {
  return platform::CopyFileOver(from, to, why);
}

bool SystemLineIo::Delete(const std::string& path, std::string* why) {
  return platform::DeleteFileIfPresent(path, why);
}

bool SystemLineIo::Lock(const std::string& path, std::string* why) {
  return platform::LockScratch(path, &lock_, why);
}

void SystemLineIo::Unlock() { platform::UnlockScratch(&lock_); }

std::string SystemLineIo::CurrentDirectory() {
  std::error_code error;
  // The error_code overload reports failure without throwing; "." then stands in, so a message
  // still has a directory to show.
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}
unsigned SystemLineIo::AnsiCodePage() { return platform::AnsiCodePage(); }

void SystemLineIo::Report(const std::string& what, const std::string& why) {
  PrintReport(what, why);
}

void SystemLineIo::Warn(const std::string& what, const std::string& warning) {
  ReportWarning(what, warning);
}
