/*
 * Groups the include blocks by label, then checks each distinct label once, so a label yields at
 * most one warning however many lines give it. The warning carries the numbers of all those lines,
 * in the order the blocks came.
 */
#include "label_check.h"

#include <cstdint>
#include <map>

namespace label_check {

namespace {

// The parameter is unsigned so that UTF-8 bytes such as 0xC3 compare as 195 and pass the 0x80
// test; as a signed char they would be negative.
bool IsSymbolByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$' || c >= 0x80;
}

bool IsSymbolName(const std::string& label) {
  if (label.empty() || (label[0] >= '0' && label[0] <= '9')) return false;
  for (char c : label) {
    if (!IsSymbolByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "list line 3" or "list lines 3, 7 and 9", numbered from 1.
std::string LinesText(const std::vector<int64_t>& lineIndices) {
  std::string text = lineIndices.size() == 1 ? "list line " : "list lines ";
  for (size_t i = 0; i < lineIndices.size(); ++i) {
    if (i > 0) text += i + 1 == lineIndices.size() ? " and " : ", ";
    text += std::to_string(lineIndices[i] + 1);
  }
  return text;
}

}  // namespace

std::vector<LabelWarning> LabelWarnings(
    const std::vector<pointer_list::IncludeBlock>& blocks) {
  // Each label with the lines that give it, in order of first use.
  std::map<std::string, size_t> position;
  // The vector keeps the order of first use, which the map, sorted by label, would lose; the map
  // holds indices into it.
  std::vector<std::pair<std::string, std::vector<int64_t>>> labels;
  for (const pointer_list::IncludeBlock& block : blocks) {
    // emplace leaves an existing entry alone, so `found` gives the label's first index; for a new
    // label, labels.size() is the index that push_back fills next.
    const auto [found, isNew] = position.emplace(block.label, labels.size());
    if (isNew) labels.push_back({block.label, {}});
    labels[found->second].second.push_back(block.lineIndex);
  }
  std::vector<LabelWarning> warnings;
  for (const auto& [label, lines] : labels) {
    const std::string quoted = "the label \"" + label + "\"";
    // Tested before repetition: a bad label on two lines gets this warning alone, naming both
    // lines.
    if (!IsSymbolName(label)) {
      warnings.push_back(
          {LinesText(lines),
           quoted + (label.empty() ? " is empty" : " is no symbol name") +
               ", which the assembler refuses: a label is the file name "
               "without its last four characters, and must be letters, "
               "digits, '_', '.' or '$', not a digit first"});
    } else if (lines.size() > 1) {
      warnings.push_back(
          {LinesText(lines),
           quoted + " is given more than once, which the assembler "
                    "refuses: these lines name files of one stem"});
    }
  }
  return warnings;
}

}  // namespace label_check
