#include "list_encoding.h"

#include "kinds.h"
#include "list_fields.h"

namespace list_encoding {

namespace {

bool StartsWith(std::string_view text, std::string_view bytes) {
  return text.substr(0, bytes.size()) == bytes;
}

bool Counts(std::string_view line) {
  const std::string_view kind = list_fields::FirstFieldView(line);
  return kinds::IsKnownKind(kind) || !kinds::ResembledKind(kind).empty();
}

}  // namespace

bool CostsAnInstrument(std::string_view firstLine, bool endedAtLf) {
  if (StartsWith(firstLine, "\xFF\xFE") || StartsWith(firstLine, "\xFE\xFF")) {
    return true;
  }
  if (StartsWith(firstLine, "\xEF\xBB\xBF")) return Counts(firstLine.substr(3));
  if (endedAtLf || firstLine.find('\r') == std::string_view::npos) return false;
  for (size_t start = 0; start <= firstLine.size();) {
    size_t end = firstLine.find('\r', start);
    if (end == std::string_view::npos) end = firstLine.size();
    if (Counts(firstLine.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::string EncodingWarning(std::string_view firstLine, bool endedAtLf) {
  const auto startsWith = [&](std::string_view bytes) {
    return firstLine.substr(0, bytes.size()) == bytes;
  };
  if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF")) {
    return "looks like UTF-16 text; save it as ANSI or UTF-8 without a "
           "byte-order mark";
  }
  if (startsWith("\xEF\xBB\xBF")) {
    return "starts with a UTF-8 byte-order mark, which is read as part of the "
           "first line; save it as UTF-8 without a byte-order mark";
  }
  if (!endedAtLf && firstLine.find('\r') != std::string_view::npos) {
    return "has line ends of a lone CR, so it is read as one line; save it "
           "with LF or CR LF line ends";
  }
  return std::string();
}

}  // namespace list_encoding
