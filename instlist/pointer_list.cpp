/*
 * Builds the text of an assembler pointer list and writes it through a buffer to a file. The free
 * functions only return strings; PointerListFile sends text out in the order Open, WriteLine for
 * the entries, Finish, Close. A failed write surfaces only in Close, which then discards the new
 * file.
 */
#include "pointer_list.h"

#include "files.h"

namespace pointer_list {

namespace {
const char kLineEnd[] = "\r\n";
}

std::string Hex(int64_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Unsigned, so a negative value also ends the loop: -1 gives sixteen F digits.
  uint64_t rest = static_cast<uint64_t>(value);
  std::string digits;
  // The test comes last so that 0 still yields one digit; 26 gives A, then 1 in front of it, "1A".
  do {
    digits.insert(digits.begin(), kDigits[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  return digits;
}

std::string HeaderLine(const std::string& listPath) {
  return "; Quavi Pointer List for " + listPath + " :) ";
}

std::string EntryLine(const std::string& label, int64_t lineIndex) {
  return "    Quavi_ListEntry " + label + " ; " + Hex(lineIndex);
}

std::string EmptyEntryLine(int64_t lineIndex) {
  return "    Quavi_ListEntry 0 ; " + Hex(lineIndex) + " Empty/unused";
}

std::string EndMarkerLine() { return "    Quavi_ListEnd"; }

std::string EndText() {
  return EndMarkerLine() + kLineEnd + kLineEnd + kLineEnd;
}

std::string IncludeBlockText(const IncludeBlock& block) {
  return block.label + ":" + kLineEnd + "   incbin " + block.includePath +
         kLineEnd + "   even" + kLineEnd;
}

// instlist's messages name what failed themselves: the reasons alone.
bool PointerListFile::Open(const std::string& path, std::string* why) {
  common::Error error;
  if (output_.Create(platform::NativePath(path), &error)) return true;
  *why = error.reason;
  return false;
}

void PointerListFile::WriteLine(const std::string& line) {
  WriteText(line);
  WriteText(kLineEnd);
}

void PointerListFile::WriteText(std::string_view text) {
  if (!output_.IsOpen()) return;
  common::Error error;
  if (!buffer_.Write(&output_, text, &error)) NoteWriteError(error);
}

void PointerListFile::NoteWriteError(const common::Error& error) {
  if (writeError_.empty()) writeError_ = error.reason;
}

void PointerListFile::Finish(const std::vector<IncludeBlock>& blocks) {
  WriteText(EndText());
  for (const IncludeBlock& block : blocks) WriteText(IncludeBlockText(block));
}

bool PointerListFile::Close(std::string* why) {
  // After a failed Open, which already gave its reason, there is nothing to put in place.
  if (!output_.IsOpen()) return true;
  common::Error error;
  // The last buffered text goes out here and can fail too, so this must precede the check of
  // writeError_.
  if (!buffer_.Flush(&output_, &error)) NoteWriteError(error);
  if (!writeError_.empty()) {
    output_.Discard();
    *why = writeError_;
    return false;
  }
  if (output_.Commit(&error)) return true;
  *why = error.reason;
  return false;
}

}  // namespace pointer_list
