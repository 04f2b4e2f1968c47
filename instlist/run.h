// The whole of an instlist run, from its command line to its exit status:
// the sole options, the usage, the paths, the list, every line's work and
// the pointer list. It reaches the world only through the parts of a
// RunWorld, so main wires the system's parts in and the tests scripted ones.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_help.h"
#include "line_io.h"
#include "list_reader.h"
#include "messages.h"

namespace run {

// The console as the whole run meets it: a line's console and reports, and
// what only the run does with it.
class RunConsole : public virtual ConsoleIo {
 public:
  // Pushes the console lines written so far out, before the usage wait and
  // at the end.
  virtual void Flush() = 0;
  // Waits up to `ms` milliseconds; a key on the console ends the wait.
  virtual void WaitForKey(int ms) = 0;
  // Why a console write failed, or "" when none did.
  virtual std::string WriteError() = 0;
  // Answers a sole option (common::AnswerSoleOption) and gives the exit
  // status.
  virtual int AnswerOption(common::SoleOption option, const std::string& arg,
                           const std::string& help) = 0;
};

// A text file being written that takes its name only when closed whole
// (common::OutputFile); one destroyed without Close leaves any earlier file
// at the name as it was.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Appends `text`; the first failed write is kept for Close.
  virtual void Write(std::string_view text) = 0;
  // Puts the file in place. False with the reason in `why` when a write,
  // the close or the rename failed; the earlier file then stays.
  virtual bool Close(std::string* why) = 0;
};

// The files as the whole run meets them: a line's files, and what only the
// run opens, makes and checks. Paths are written as in the list, with
// backslashes.
class RunFiles : public virtual FileIo {
 public:
  // True when `path` names an existing file or directory, as the system
  // takes the argument (not mapped).
  virtual bool Exists(const std::string& path) = 0;
  // True with `failure` set when `path` names a device that must not be
  // opened as a file (common::RefuseDeviceName).
  virtual bool RefuseDeviceName(const std::string& path,
                                common::Error* failure) = 0;
  // Opens the list for reading; null with the reason in `why`.
  virtual std::unique_ptr<list_reader::ListSource> OpenList(
      const std::string& path, std::string* why) = 0;
  // True with `failure` set when writing `output` would destroy `input`
  // (common::WouldDestroy).
  virtual bool WouldDestroy(const std::string& output, const std::string& input,
                            common::Error* failure) = 0;
  // Makes one directory level; one that exists counts as made.
  virtual bool MakeDirectory(const std::string& path, std::string* why) = 0;
  // Creates a new text output at `path`; null with the reason in `why`.
  virtual std::unique_ptr<TextOutput> CreateOutput(const std::string& path,
                                                   std::string* why) = 0;
};

// Everything a run acts through.
struct RunWorld {
  RunConsole& console;
  ProgramIo& programs;
  RunFiles& files;
  ScratchIo& scratch;
};

// instlist's text for --help.
extern const char kHelp[];

// The arguments that `args` (argv[1] on) leaves out, named as the usage
// names them ("OUTDIR and BASEDIR"), or "" when all three are there.
std::string MissingArguments(const std::vector<std::string>& args);

// Runs instlist with the arguments `args` (argv[1] on) in `world` and gives
// its exit status.
int Run(const std::vector<std::string>& args, const RunWorld& world);

}  // namespace run
