#include "pointer_list.h"

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace pointer_list {

namespace {
const char kLineEnd[] = "\r\n";
}

std::string Hex(int64_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  uint64_t rest = static_cast<uint64_t>(value);
  std::string digits;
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

// A pointer list never closed (a run cut short) does not replace the earlier
// one.
PointerListFile::~PointerListFile() { platform::DiscardOutput(&output_); }

bool PointerListFile::Open(const std::string& path, std::string* why) {
  return platform::CreateOutput(path, &output_, why);
}

void PointerListFile::WriteLine(const std::string& line) {
  WriteText(line);
  WriteText(kLineEnd);
}

void PointerListFile::WriteText(std::string_view text) {
  if (output_.file == nullptr) return;
  if (!buffer_.Write(output_.file, text) && writeError_.empty()) {
    writeError_ = std::strerror(errno);
  }
}

void PointerListFile::Finish(const std::vector<IncludeBlock>& blocks) {
  WriteText(EndText());
  for (const IncludeBlock& block : blocks) WriteText(IncludeBlockText(block));
}

bool PointerListFile::Close(std::string* why) {
  if (output_.file == nullptr) return true;
  if (!buffer_.Flush(output_.file) && writeError_.empty()) {
    writeError_ = std::strerror(errno);
  }
  if (!writeError_.empty()) {
    platform::DiscardOutput(&output_);
    *why = writeError_;
    return false;
  }
  return platform::CommitOutput(&output_, why);
}

}  // namespace pointer_list
