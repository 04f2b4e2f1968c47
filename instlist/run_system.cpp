/*
 * Carries out a run's requests on the real machine by passing them to the platform and common
 * helpers, mostly with one call each. Reports and started programs can write to the same console
 * as the run's own lines, so those lines are flushed before either. The list comes in through a
 * source opened here, and the pointer list goes out through an output that takes its name only at
 * Close. Failures come back as return values, with the reason in `why` or `failure` where the
 * method has one.
 */
#include "run_system.h"

#include <filesystem>
#include <system_error>

#include "console.h"
#include "device_name.h"
#include "file_identity.h"
#include "files.h"
#include "messages.h"
#include "pointer_list.h"
#include "program_start.h"

namespace run {

namespace {

constexpr const char* kProgram = "instlist";

// The pointer list's file: written through a write buffer into a new file
// that takes its name at Close.
class PointerListOutput : public TextOutput {
 public:
  // Has to succeed before Write or Close is called. TextOutput has no Open, so CreateOutput calls
  // it while it still holds the concrete type.
  bool Open(const std::string& path, std::string* why) {
    return file_.Open(path, why);
  }
  void Write(std::string_view text) override { file_.WriteText(text); }
  bool Close(std::string* why) override { return file_.Close(why); }

 private:
  pointer_list::PointerListFile file_;
};

}  // namespace

void SystemConsole::Print(const std::string& line) {
  platform::WriteConsoleLine(line);
}

// Standard output first, so a report follows the console lines that led to
// it.
void SystemConsole::Report(const common::Error& error) {
  platform::FlushConsole();
  common::ReportError(kProgram, error);
}

void SystemConsole::Warn(const std::string& what, const std::string& warning) {
  // Going through Report gives a warning the same flush, so it too follows the lines already
  // printed.
  Report(common::Error(what, common::kWarning, warning));
}

void SystemConsole::Flush() { platform::FlushConsole(); }

void SystemConsole::WaitForKey(int ms) { platform::WaitForKeyOrTimeout(ms); }

std::string SystemConsole::WriteError() {
  return platform::ConsoleWriteError();
}

int SystemConsole::AnswerOption(common::SoleOption option,
                                const std::string& arg,
                                const std::string& help) {
  return common::AnswerSoleOption(kProgram, option, arg, help, 1);
}

// The program writes to the same console: the lines before it go out first.
platform::RunResult SystemPrograms::Run(const std::string& commandLine) {
  platform::FlushConsole();
  return platform::RunProgram(commandLine);
}

platform::FileStamp SystemFiles::Stamp(const std::string& path) {
  return platform::StampFile(path);
}

bool SystemFiles::SetModified(const std::string& path, int64_t modified) {
  return platform::SetModifiedTime(path, modified);
}

bool SystemFiles::Copy(const std::string& from, const std::string& to,
                       std::string* why) {
  return platform::CopyFileOver(from, to, why);
}

bool SystemFiles::Delete(const std::string& path, std::string* why) {
  return platform::DeleteFileIfPresent(path, why);
}

std::string SystemFiles::CurrentDirectory() {
  // With an error_code, current_path reports a failure here instead of throwing, and the run goes
  // on with the relative ".".
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

unsigned SystemFiles::AnsiCodePage() { return platform::AnsiCodePage(); }

bool SystemFiles::Exists(const std::string& path) {
  return common::Exists(path);
}

bool SystemFiles::RefuseDeviceName(const std::string& path,
                                   common::Error* failure) {
  return common::RefuseDeviceName(path, failure);
}

std::unique_ptr<list_reader::ListSource> SystemFiles::OpenList(
    const std::string& path, std::string* why) {
  FILE* file = platform::OpenForReading(path, why);
  // Checked before the source is built, so a FileListSource made here starts with an open file.
  if (file == nullptr) return nullptr;
  return std::make_unique<list_reader::FileListSource>(file, true);
}

bool SystemFiles::WouldDestroy(const std::string& output,
                               const std::string& input,
                               common::Error* failure) {
  // Both paths are mapped by NativePath first, so the output and the list are compared in the same
  // form, the one the system uses.
  return common::WouldDestroy(platform::NativePath(output),
                              {platform::NativePath(input)},
                              common::Dash::kFile, failure);
}

bool SystemFiles::MakeDirectory(const std::string& path, std::string* why) {
  return platform::MakeDirectory(path, why);
}

std::unique_ptr<TextOutput> SystemFiles::CreateOutput(const std::string& path,
                                                      std::string* why) {
  auto output = std::make_unique<PointerListOutput>();
  // A failed Open destroys the output on return, so the caller gets either null or one that is
  // ready for Write.
  if (!output->Open(path, why)) return nullptr;
  return output;
}

bool SystemScratch::Lock(const std::string& path, std::string* why) {
  // Keeps the lock in the member, where Unlock and the destructor find it.
  return platform::LockScratch(path, &lock_, why);
}

void SystemScratch::Unlock() { platform::UnlockScratch(&lock_); }

}  // namespace run
