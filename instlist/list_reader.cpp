/*
 * Turns a byte source into lines through one fixed buffer. ReadLine takes bytes from the buffer
 * and has Fill refill it whenever a line runs past its end, so a line may be pieced together from
 * several reads. ForEachLine opens a list, drives that loop and hands each line to a callback. The
 * end of the list and a read error both end the loop, so Failed() has to be asked afterwards.
 */
#include "list_reader.h"

#include <cerrno>
#include <cstring>

#include "files.h"
#include "messages.h"

namespace list_reader {

namespace {
const size_t kBufferSize = 64 * 1024;
}

std::string LongLineReason(size_t maxLineBytes) {
  return "longer than " + std::to_string(maxLineBytes) + " bytes: skipped";
}

void ReportLongLineAs(const char* program, std::int64_t lineNumber,
                      size_t maxLineBytes) {
  common::ReportError(program,
                      common::Error("list line " + std::to_string(lineNumber),
                                    LongLineReason(maxLineBytes), ""));
}

FileListSource::~FileListSource() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

// A null stream gives 0 and leaves `why` alone, so it reads as an empty list and not as a failure.
size_t FileListSource::Read(char* buffer, size_t size, std::string* why) {
  if (file_ == nullptr) return 0;
  const size_t read = std::fread(buffer, 1, size, file_);
  // Bytes read before an error are handed on first; the error is told by the call that reads
  // nothing.
  if (read == 0 && std::ferror(file_)) *why = std::strerror(errno);
  return read;
}

ListReader::ListReader(FILE* file, LongLineReport report)
    : ListReader(file, kBufferSize, kMaxLineBytes, report) {}

// `file_` is declared before `source_`, so it is already built when its pointer is taken. It does
// not own the stream: the caller closes it.
ListReader::ListReader(FILE* file, size_t bufferSize, size_t maxLineBytes,
                       LongLineReport report)
    : file_(file == nullptr ? nullptr
                            : std::make_unique<FileListSource>(file, false)),
      source_(file_.get()), buffer_(bufferSize), maxLineBytes_(maxLineBytes),
      report_(report) {}

// Without a report, the caller has to ask Skipped() after each line, as ForEachLine does.
ListReader::ListReader(ListSource* source)
    : source_(source), buffer_(kBufferSize), maxLineBytes_(kMaxLineBytes),
      report_(nullptr) {}

// After a failure nothing more is read: the list ends there.
bool ListReader::Fill() {
  // A non-empty `why_` is the sole mark of a failure, so a source must give a non-empty reason.
  if (source_ == nullptr || !why_.empty()) return false;
  pos_ = 0;
  end_ = source_->Read(buffer_.data(), buffer_.size(), &why_);
  return end_ > 0;
}

// May read from the source, but just when the buffer is used up, so no unread byte is lost.
bool ListReader::AtEnd() { return pos_ == end_ && !Fill(); }

void ListReader::Skip(std::string* line) {
  skipped_ = true;
  line->clear();
  if (report_ != nullptr) report_(lineNumber_, maxLineBytes_);
}

bool ListReader::ReadLine(std::string* line) {
  line->clear();
  endedAtLf_ = false;
  skipped_ = false;
  if (AtEnd()) return false;
  // Counted before the text is read, so that Skip reports the number of the current line.
  ++lineNumber_;
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const char* newline =
        static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
    const size_t size =
        (newline != nullptr ? newline : buffer_.data() + end_) - begin;
    // Once skipped, the rest of the line is only looked through for its
    // end. One byte past the limit may still be the CR of the line end.
    if (!skipped_) {
      // With a limit of 4, "abcd\r" is let through here and fits once its CR is dropped; "abcde"
      // is let through too and is skipped after the loop.
      if (line->size() + size <= maxLineBytes_ + 1) {
        line->append(begin, size);
      } else {
        Skip(line);
      }
    }
    if (newline != nullptr) {
      pos_ = newline - buffer_.data() + 1;
      endedAtLf_ = true;
      break;
    }
    pos_ = end_;
    // A read error also ends the line here: the part already read is still returned as a line, and
    // the next call returns false.
    if (!Fill()) break;  // a last line without LF
  }
  // A CR before the LF is part of the line end, and so is a CR that is the
  // file's last byte.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // Skip empties the line, so one already skipped in the loop is not reported twice.
  if (line->size() > maxLineBytes_) Skip(line);
  return true;
}

bool ForEachLine(const std::string& listPath, LongLineReport report,
                 const std::function<void(const std::string& line, bool skipped,
                                          bool endedAtLf)>& onLine,
                 common::Error* error) {
  std::string why;
  FILE* list = platform::OpenForReading(listPath, &why);
  if (list == nullptr) {
    *error = common::Error(listPath, common::kCannotOpen, why);
    return false;
  }
  // Owns the stream, so it is closed on each way out, and is declared before the reader that
  // points to it.
  FileListSource source(list, true);
  ListReader reader(&source);
  std::string line;
  while (reader.ReadLine(&line)) {
    if (reader.Skipped() && report != nullptr) {
      report(reader.LineNumber(), reader.MaxLineBytes());
    }
    onLine(line, reader.Skipped(), reader.EndedAtLf());
  }
  // By now `onLine` has had the lines before the error, perhaps with a cut last one.
  if (reader.Failed()) {
    *error = common::Error(listPath, common::kCannotRead, reader.Why());
    return false;
  }
  return true;
}

}  // namespace list_reader
