// The pointer list: assembler source that declares one driver list entry per
// instrument, closes the list, and embeds every produced file under its
// entry's label. Every line ends in CR LF, the last one included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include_block.h"
#include "output_file.h"
#include "write_buffer.h"

namespace pointer_list {

// `value` in capital hexadecimal, without leading zeros, prefix or suffix.
std::string Hex(int64_t value);

// The texts of the lines, without their CR LF.
std::string HeaderLine(const std::string& listPath);
std::string EntryLine(const std::string& label, int64_t lineIndex);
std::string EmptyEntryLine(int64_t lineIndex);
std::string EndMarkerLine();

// The end marker line and the two empty lines that follow the last entry,
// each with its CR LF.
std::string EndText();

// The include block of one list line: label line, incbin line and even line,
// each with its CR LF.
std::string IncludeBlockText(const IncludeBlock& block);

// The pointer list being written: a new file that Close puts in place of an
// earlier one (see common::OutputFile); one never closed (a run cut short)
// leaves the earlier one as it was. Lines collect in a write buffer that goes
// out in large pieces. Writes to a file that could not be created are
// dropped; the first failed write is remembered for the report,
// and a pointer list with a failed write is never put in place.
class PointerListFile {
 public:
  // Creates the new file. Returns false with the reason in `why`.
  bool Open(const std::string& path, std::string* why);
  // Appends `line` and CR LF.
  void WriteLine(const std::string& line);
  // Appends text that already holds its line ends.
  void WriteText(std::string_view text);
  // Ends the file after the last list line: the end text, then the include
  // blocks in list order.
  void Finish(const std::vector<IncludeBlock>& blocks);
  // Closes the file and puts it in place. Returns false with the reason in
  // `why` when any write, the close or the rename failed; the earlier file
  // then stays as it was.
  bool Close(std::string* why);

 private:
  // Keeps the reason of the first failed write.
  void NoteWriteError(const common::Error& error);

  common::OutputFile output_;
  write_buffer::WriteBuffer buffer_;
  std::string writeError_;
};

}  // namespace pointer_list
