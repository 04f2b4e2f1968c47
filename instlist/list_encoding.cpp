#include "list_encoding.h"

namespace list_encoding {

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
