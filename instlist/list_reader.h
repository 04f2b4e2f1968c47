// Reads the instrument list line by line, byte for byte.
//
// A line ends at LF; a CR right before the LF belongs to the line end. Any
// other CR is text, except a CR that is the file's last byte, which ends the
// last line. A last line without a line end is a line; a line end as the
// file's last bytes adds no empty line.
//
// A line whose text is longer than a limit (kMaxLineBytes, far above any
// real list line) is skipped: it is reported as soon as it passes the
// limit, the rest of it is read and dropped, and it is handed on as an
// empty line, so it still takes its line index. Whatever the list holds,
// even one line that never ends (/dev/zero), the reader keeps at most the
// limit and its buffer in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "messages.h"

namespace list_reader {

// The longest line text the reader hands on, in bytes. A path the system
// takes is at most 4096 bytes on Linux and 32767 characters on Windows.
constexpr size_t kMaxLineBytes = 64 * 1024;

// Called with the number (counting from 1) of a line longer than
// `maxLineBytes` bytes, which is skipped. The reader prints nothing itself:
// the caller reports the line as its program does, or asks Skipped() and
// LineNumber() after each line.
using LongLineReport = void (*)(std::int64_t lineNumber, size_t maxLineBytes);

// The reason given for such a line: "longer than 65536 bytes: skipped".
std::string LongLineReason(size_t maxLineBytes);

// The report of such a line on standard error, for a program that prints
// no console lines of its own: "program: list line N: <LongLineReason>".
void ReportLongLineAs(const char* program, std::int64_t lineNumber,
                      size_t maxLineBytes);

// Where the reader takes the list's bytes from.
class ListSource {
 public:
  virtual ~ListSource() = default;
  // Reads up to `size` bytes into `buffer` and gives how many it read: 0 at
  // the end of the list, or on a failure, which sets `why`.
  virtual size_t Read(char* buffer, size_t size, std::string* why) = 0;
};

// A C stream as a list source. It closes the stream when it owns it.
class FileListSource : public ListSource {
 public:
  FileListSource(FILE* file, bool owned) : file_(file), owned_(owned) {}
  ~FileListSource() override;
  FileListSource(const FileListSource&) = delete;
  FileListSource& operator=(const FileListSource&) = delete;
  size_t Read(char* buffer, size_t size, std::string* why) override;

 private:
  FILE* file_;
  bool owned_;
};

class ListReader {
 public:
  // Reads from `file` (may be null: a list that could not be opened has no
  // lines). The reader does not own the file. A line too long is told to
  // `report`, when given.
  explicit ListReader(FILE* file, LongLineReport report = nullptr);
  // The same, reading `bufferSize` bytes (at least 1) at a time, with
  // `maxLineBytes` as the limit of a line.
  ListReader(FILE* file, size_t bufferSize, size_t maxLineBytes = kMaxLineBytes,
             LongLineReport report = nullptr);
  // Reads from `source` (not owned; may be null).
  explicit ListReader(ListSource* source);

  // True when every byte has been read (or the file could not be read).
  bool AtEnd();
  // Reads the next line's text into `line`, without its line end. Returns
  // false at the end of the list. A line too long gives the empty text.
  bool ReadLine(std::string* line);
  // True when an LF ended the line read last; false when the end of the
  // file did.
  bool EndedAtLf() const { return endedAtLf_; }
  // True when the line read last was too long and was skipped.
  bool Skipped() const { return skipped_; }
  // The number of the line read last, from 1.
  std::int64_t LineNumber() const { return lineNumber_; }
  // The limit of a line.
  size_t MaxLineBytes() const { return maxLineBytes_; }
  // True when reading stopped because of a read error, not the file's end;
  // `Why()` then tells the reason.
  bool Failed() const { return !why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  bool Fill();  // refills the buffer; false when nothing more can be read
  void Skip(std::string* line);  // drops the line read so far and reports it

  std::unique_ptr<FileListSource> file_;  // for a reader of a C stream
  ListSource* source_;
  std::vector<char> buffer_;
  size_t maxLineBytes_;
  LongLineReport report_;
  size_t pos_ = 0;
  size_t end_ = 0;
  std::int64_t lineNumber_ = 0;  // of the line read last, from 1
  std::string why_;
  bool endedAtLf_ = false;
  bool skipped_ = false;
};

// Reads the list at `listPath` (a path as the list is given, mapped by
// platform::NativePath) to its end, handing each line, whether it was
// skipped as too long and whether an LF ended it to `onLine`; a line too
// long goes to `report`. False with `error` naming the list when it cannot
// be opened or read.
bool ForEachLine(const std::string& listPath, LongLineReport report,
                 const std::function<void(const std::string& line, bool skipped,
                                          bool endedAtLf)>& onLine,
                 common::Error* error);

}  // namespace list_reader
