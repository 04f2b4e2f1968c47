// The system's parts of a run: the console, the programs, the files and the
// scratch lock of the machine instlist runs on. main hands them to run::Run.
#pragma once

#include <memory>
#include <string>

#include "line_io.h"
#include "run.h"
#include "scratch_lock.h"

namespace run {

// Adds no state of its own: the text waiting for a flush and the write error are kept behind the
// platform's functions, so a second object would share them.
class SystemConsole : public RunConsole {
 public:
  void Print(const std::string& line) override;
  void Report(const common::Error& error) override;
  void Warn(const std::string& what, const std::string& warning) override;
  void Flush() override;
  void WaitForKey(int ms) override;
  std::string WriteError() override;
  int AnswerOption(common::SoleOption option, const std::string& arg,
                   const std::string& help) override;
};

// Run flushes the console itself before the program starts, so callers need not do it.
class SystemPrograms : public ProgramIo {
 public:
  platform::RunResult Run(const std::string& commandLine) override;
};

// What OpenList and CreateOutput return belongs to the caller and holds no reference to this
// object.
class SystemFiles : public RunFiles {
 public:
  platform::FileStamp Stamp(const std::string& path) override;
  bool SetModified(const std::string& path, int64_t modified) override;
  bool Copy(const std::string& from, const std::string& to,
            std::string* why) override;
  bool Delete(const std::string& path, std::string* why) override;
  std::string CurrentDirectory() override;
  unsigned AnsiCodePage() override;
  bool Exists(const std::string& path) override;
  bool RefuseDeviceName(const std::string& path,
                        common::Error* failure) override;
  std::unique_ptr<list_reader::ListSource> OpenList(const std::string& path,
                                                    std::string* why) override;
  bool WouldDestroy(const std::string& output, const std::string& input,
                    common::Error* failure) override;
  bool MakeDirectory(const std::string& path, std::string* why) override;
  std::unique_ptr<TextOutput> CreateOutput(const std::string& path,
                                           std::string* why) override;
};

class SystemScratch : public ScratchIo {
 public:
  // Releases the lock on every path that destroys the object, an early return included. It also
  // runs after an explicit Unlock or without a successful Lock, so Unlock must stay harmless when
  // nothing is held.
  ~SystemScratch() override { Unlock(); }
  bool Lock(const std::string& path, std::string* why) override;
  void Unlock() override;

 private:
  // The one lock this object can hold; Lock fills it and Unlock releases it.
  platform::ScratchLock lock_;
};

}  // namespace run
