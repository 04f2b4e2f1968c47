#include "write_buffer.h"

namespace write_buffer {

WriteBuffer::WriteBuffer(size_t size) : size_(size) { bytes_.reserve(size); }

bool WriteBuffer::Write(FILE* file, std::string_view text) {
  bytes_.append(text);
  return bytes_.size() < size_ || Flush(file);
}

bool WriteBuffer::Flush(FILE* file) {
  const bool written =
      bytes_.empty() ||
      std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
  bytes_.clear();
  return written;
}

}  // namespace write_buffer
