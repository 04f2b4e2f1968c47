// Scripted parts of a line's world for the tests of its work: they record
// what the line prints, starts, copies, deletes, locks and reports, and
// answer from a small file table and the outcome chosen for each program.
// FakeLineIo is all four parts at once and the LineIo a line acts through.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "command_line.h"
#include "line_io.h"

namespace testing_support {

// What a started program does.
enum class Outcome {
  kWrites,      // writes its output and exits 0
  kNotStarted,  // cannot be started
  kKilled,      // ends abnormally
  kFails,       // exits 3
  kNoOutput,    // exits 0 and leaves its output as it was
  kEmpty,       // writes an empty output and exits 0
};

// The world a line meets.
struct Script {
  std::map<std::string, Outcome> programs;  // by program; kWrites if absent
  std::vector<std::string> existing;        // files there before the line
  std::map<std::string, uint64_t> sizes;    // of those, when not 16 bytes
  bool copyFails = false;
  bool deleteFails = false;
  bool lockFails = false;
  bool noToolDirectory = false;  // else tool is a directory
  unsigned ansiCodePage = 0;  // 0: names are bytes, as on POSIX
};

// The parts as one. The console and files parts are virtual bases, so the
// run's scripted world (whose console and files extend them) builds on this.
class FakeParts : public virtual ConsoleIo,
                  public ProgramIo,
                  public virtual FileIo,
                  public ScratchIo {
 public:
  explicit FakeParts(const Script& script) : script_(script) {
    for (const std::string& path : script.existing) {
      const auto size = script.sizes.find(path);
      NewFile(path, size == script.sizes.end() ? 16 : size->second);
    }
    before = files;
  }

  // What the line did, in order within each kind of act.
  std::vector<std::string> console, started, copies, deleted, reports, warnings;
  int locks = 0, unlocks = 0;
  std::map<std::string, platform::FileStamp> files, before;

  void Print(const std::string& line) override { console.push_back(line); }

  // sox writes tmp.raw; every other program its second argument.
  platform::RunResult Run(const std::string& commandLine) override {
    started.push_back(commandLine);
    const std::vector<std::string> args = command_line::Split(commandLine);
    const std::string program = args.empty() ? "" : args[0];
    const std::string output =
        program == "tool\\sox" ? "tmp.raw" : args.size() > 2 ? args[2] : "";
    const auto scripted = script_.programs.find(program);
    const Outcome outcome =
        scripted == script_.programs.end() ? Outcome::kWrites : scripted->second;
    platform::RunResult result;
    result.started = outcome != Outcome::kNotStarted;
    result.exited = result.started && outcome != Outcome::kKilled;
    switch (outcome) {
      case Outcome::kWrites:
        NewFile(output);
        break;
      case Outcome::kNotStarted:
        result.why = "No such file or directory";
        break;
      case Outcome::kKilled:
        result.why = "ended by signal 6 (Aborted)";
        break;
      case Outcome::kFails:
        result.exitCode = 3;
        break;
      case Outcome::kNoOutput:
        break;
      case Outcome::kEmpty:
        NewFile(output, 0);
        break;
    }
    return result;
  }

  platform::FileStamp Stamp(const std::string& path) override {
    if (path == "tool") return {!script_.noToolDirectory, false, 1, 1, 0, 0};
    const auto file = files.find(path);
    return file == files.end() ? platform::FileStamp{} : file->second;
  }

  bool SetModified(const std::string& path, int64_t modified) override {
    const auto file = files.find(path);
    if (file == files.end()) return false;
    file->second.modified = modified;
    return true;
  }

  bool Copy(const std::string& from, const std::string& to,
            std::string* why) override {
    copies.push_back(from + " -> " + to);
    if (script_.copyFails) {
      *why = "No such file or directory";
      return false;
    }
    NewFile(to);
    return true;
  }

  bool Delete(const std::string& path, std::string* why) override {
    deleted.push_back(path);
    if (script_.deleteFails) {
      *why = "Is a directory";
      return false;
    }
    files.erase(path);
    return true;
  }

  bool Lock(const std::string& path, std::string* why) override {
    ++locks;
    if (script_.lockFails) {
      *why = "Permission denied (" + path + ")";
      return false;
    }
    return true;
  }

  void Unlock() override { ++unlocks; }

  std::string CurrentDirectory() override { return "/home/me/game"; }

  void Report(const common::Error& error) override {
    reports.push_back(common::ErrorText(error));
  }

  void Warn(const std::string& what, const std::string& warning) override {
    warnings.push_back(what + ": warning: " + warning);
  }
  unsigned AnsiCodePage() override { return script_.ansiCodePage; }

 protected:
  // A new regular file at `path`, told apart from every earlier one.
  void NewFile(const std::string& path, uint64_t size = 16) {
    ++clock_;
    files[path] = {true, true, 1, static_cast<uint64_t>(clock_),
                   clock_ * 1000000000, size};
  }

  Script script_;
  int64_t clock_ = 1800000000;
};

// The scripted parts and the LineIo over them.
class FakeLineIo : public FakeParts, public LineIo {
 public:
  explicit FakeLineIo(const Script& script)
      : FakeParts(script), LineIo(*this, *this, *this, *this) {}
  // Asked directly, the scripted parts answer.
  using FakeParts::Stamp;
};

}  // namespace testing_support
