/*
 * Both kinds of file share Add and Emptied: Write appends first and flushes only when Add reports
 * a full buffer, so a text is never split between two writes.
 */
#include "write_buffer.h"

namespace write_buffer {

WriteBuffer::WriteBuffer(size_t size) : size_(size) { bytes_.reserve(size); }

bool WriteBuffer::Add(std::string_view text) {
  bytes_.append(text);
  return bytes_.size() >= size_;
}

bool WriteBuffer::Emptied(bool written) {
  bytes_.clear();
  return written;
}

bool WriteBuffer::Write(FILE* file, std::string_view text) {
  return !Add(text) || Flush(file);
}

bool WriteBuffer::Flush(FILE* file) {
  // The write is evaluated as the argument, so it has finished before Emptied clears the bytes.
  return Emptied(bytes_.empty() || std::fwrite(bytes_.data(), 1, bytes_.size(),
                                               file) == bytes_.size());
}

bool WriteBuffer::Write(common::OutputFile* file, std::string_view text,
                        common::Error* error) {
  return !Add(text) || Flush(file, error);
}

bool WriteBuffer::Flush(common::OutputFile* file, common::Error* error) {
  return Emptied(file->Write(bytes_, error));
}

}  // namespace write_buffer
