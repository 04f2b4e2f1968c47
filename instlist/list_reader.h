// Reads the instrument list line by line, byte for byte.
//
// A line ends at LF; a CR right before the LF belongs to the line end. Any
// other CR is text, except a CR that is the file's last byte, which ends the
// last line. A last line without a line end is a line; a line end as the
// file's last bytes adds no empty line. Lines may be of any length.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace list_reader {

class ListReader {
 public:
  // Reads from `file` (may be null: a list that could not be opened has no
  // lines). The reader does not own the file.
  explicit ListReader(FILE* file);
  // The same, reading `bufferSize` bytes (at least 1) at a time.
  ListReader(FILE* file, size_t bufferSize);

  // True when every byte has been read (or the file could not be read).
  bool AtEnd();
  // Reads the next line's text into `line`, without its line end. Returns
  // false at the end of the list.
  bool ReadLine(std::string* line);
  // True when an LF ended the line read last; false when the end of the
  // file did.
  bool EndedAtLf() const { return endedAtLf_; }
  // True when reading stopped because of a read error, not the file's end;
  // `Why()` then tells the reason.
  bool Failed() const { return !why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  bool Fill();  // refills the buffer; false when nothing more can be read

  FILE* file_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  std::string why_;
  bool endedAtLf_ = false;
};

}  // namespace list_reader
