// Everything the work of one list line does to the world outside instlist:
// console lines, started programs, the files it stamps, copies and deletes,
// the scratch lock and its failure reports. The run hands the line a
// SystemLineIo; the tests hand it a scripted one.
#pragma once

#include <cstdint>
#include <string>

#include "file_stamp.h"
#include "program_start.h"
#include "scratch_lock.h"

class LineIo {
 public:
  virtual ~LineIo() = default;

  // Prints one console line.
  virtual void Print(const std::string& line) = 0;
  // Starts the program that `commandLine` names and waits until it ends.
  virtual platform::RunResult Run(const std::string& commandLine) = 0;
  // The stamp of the file at `path` (see file_stamp.h).
  virtual platform::FileStamp Stamp(const std::string& path) = 0;
  // Sets the modification time of the file at `path` (in the unit of
  // FileStamp::modified); false when the system refuses.
  virtual bool SetModified(const std::string& path, int64_t modified) = 0;
  // Copies `from` over `to` (see platform::CopyFileOver).
  virtual bool Copy(const std::string& from, const std::string& to,
                    std::string* why) = 0;
  // Deletes a file; one that is not there counts as deleted.
  virtual bool Delete(const std::string& path, std::string* why) = 0;
  // Takes the scratch lock on the lock file `path` and holds it until
  // Unlock (see scratch_lock.h).
  virtual bool Lock(const std::string& path, std::string* why) = 0;
  virtual void Unlock() = 0;
  // The current directory, for messages.
  virtual std::string CurrentDirectory() = 0;
  // Reports a failure of the line: "what: why" on standard error.
  virtual void Report(const std::string& what, const std::string& why) = 0;
  // Warns of the line: "what: warning: warning" on standard error; the exit
  // status stays as it is.
  virtual void Warn(const std::string& what, const std::string& warning) = 0;
  // The code page in which the system reads names (platform::AnsiCodePage).
  virtual unsigned AnsiCodePage() = 0;
};

// The real one: the console, the system's programs and files.
class SystemLineIo : public LineIo {
 public:
  ~SystemLineIo() override { Unlock(); }

  void Print(const std::string& line) override;
  platform::RunResult Run(const std::string& commandLine) override;
  platform::FileStamp Stamp(const std::string& path) override;
  bool SetModified(const std::string& path, int64_t modified) override;
  bool Copy(const std::string& from, const std::string& to,
            std::string* why) override;
  bool Delete(const std::string& path, std::string* why) override;
  bool Lock(const std::string& path, std::string* why) override;
  void Unlock() override;
  std::string CurrentDirectory() override;
  void Report(const std::string& what, const std::string& why) override;
  void Warn(const std::string& what, const std::string& warning) override;
  unsigned AnsiCodePage() override;

 private:
  platform::ScratchLock lock_;
};
