#include "list_fields_support.h"

#include "list_fields.h"

namespace list_fields {

std::string FirstField(const std::string& line) {
  return std::string(FirstFieldView(line));
}

std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement) {
  if (search.empty()) return text;
  std::string result;
  result.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(search); at != std::string::npos;
       at = text.find(search, from)) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + search.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::string Label(const std::string& sourceName) {
  std::string label;
  AssignLabel(sourceName, &label);
  return label;
}

}  // namespace list_fields
