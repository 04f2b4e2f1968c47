#include "list_reader.h"

#include <cerrno>
#include <cstring>

namespace list_reader {

namespace {
const size_t kBufferSize = 64 * 1024;
}

ListReader::ListReader(FILE* file) : ListReader(file, kBufferSize) {}

ListReader::ListReader(FILE* file, size_t bufferSize)
    : file_(file), buffer_(bufferSize) {}

bool ListReader::Fill() {
  if (file_ == nullptr) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0 && std::ferror(file_) && why_.empty()) {
    why_ = std::strerror(errno);
  }
  return end_ > 0;
}

bool ListReader::AtEnd() { return pos_ == end_ && !Fill(); }

bool ListReader::ReadLine(std::string* line) {
  line->clear();
  endedAtLf_ = false;
  if (AtEnd()) return false;
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const char* newline =
        static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
    if (newline != nullptr) {
      line->append(begin, newline);
      pos_ = newline - buffer_.data() + 1;
      endedAtLf_ = true;
      break;
    }
    line->append(begin, end_ - pos_);
    pos_ = end_;
    if (!Fill()) break;  // a last line without LF
  }
  // A CR before the LF is part of the line end, and so is a CR that is the
  // file's last byte.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace list_reader

