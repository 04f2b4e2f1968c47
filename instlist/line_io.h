// Everything the work of one list line does to the world outside instlist,
// in four parts that differ in what they reach: the console and the reports
// on standard error, the programs it starts, the files it stamps, copies and
// deletes, and the scratch lock. The run hands a line the system's parts;
// the tests hand it scripted ones.
#pragma once

#include <cstdint>
#include <string>

#include "file_stamp.h"
#include "messages.h"
#include "program_start.h"
#include "scratch_lock.h"

// Console lines on standard output and reports on standard error.
class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;
  // Prints one console line.
  virtual void Print(const std::string& line) = 0;
  // Reports a failure on standard error (common::ReportError), after the
  // console lines printed so far.
  virtual void Report(const common::Error& error) = 0;
  // Warns: "what: warning: warning" on standard error; the exit status stays
  // as it is.
  virtual void Warn(const std::string& what, const std::string& warning) = 0;
};

// The programs a line starts.
class ProgramIo {
 public:
  virtual ~ProgramIo() = default;
  // Starts the program that `commandLine` names and waits until it ends.
  virtual platform::RunResult Run(const std::string& commandLine) = 0;
};

// The files a line looks at and changes.
class FileIo {
 public:
  virtual ~FileIo() = default;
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
  // The current directory, for messages.
  virtual std::string CurrentDirectory() = 0;
  // The code page in which the system reads names (platform::AnsiCodePage).
  virtual unsigned AnsiCodePage() = 0;
};

// The lock that keeps concurrent runs off one scratch file.
class ScratchIo {
 public:
  virtual ~ScratchIo() = default;
  // Takes the scratch lock on the lock file `path` and holds it until
  // Unlock (see scratch_lock.h).
  virtual bool Lock(const std::string& path, std::string* why) = 0;
  virtual void Unlock() = 0;
};

// What a line's work acts through: the four parts, called by their methods'
// names.
class LineIo {
 public:
  LineIo(ConsoleIo& console, ProgramIo& programs, FileIo& files,
         ScratchIo& scratch)
      : console_(console), programs_(programs), files_(files),
        scratch_(scratch) {}

  void Print(const std::string& line) { console_.Print(line); }
  void Report(const common::Error& error) { console_.Report(error); }
  void Warn(const std::string& what, const std::string& warning) {
    console_.Warn(what, warning);
  }
  platform::RunResult Run(const std::string& commandLine) {
    return programs_.Run(commandLine);
  }
  platform::FileStamp Stamp(const std::string& path) {
    return files_.Stamp(path);
  }
  bool SetModified(const std::string& path, int64_t modified) {
    return files_.SetModified(path, modified);
  }
  bool Copy(const std::string& from, const std::string& to, std::string* why) {
    return files_.Copy(from, to, why);
  }
  bool Delete(const std::string& path, std::string* why) {
    return files_.Delete(path, why);
  }
  std::string CurrentDirectory() { return files_.CurrentDirectory(); }
  unsigned AnsiCodePage() { return files_.AnsiCodePage(); }
  bool Lock(const std::string& path, std::string* why) {
    return scratch_.Lock(path, why);
  }
  void Unlock() { scratch_.Unlock(); }

 private:
  ConsoleIo& console_;
  ProgramIo& programs_;
  FileIo& files_;
  ScratchIo& scratch_;
};
