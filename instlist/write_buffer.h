// Collects many small writes to an open file and passes them on in large
// pieces. A long list writes a short console line and a short pointer list
// line for every list line; one write call per line would cost more than the
// text itself.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "output_file.h"

namespace write_buffer {

class WriteBuffer {
 public:
  explicit WriteBuffer(size_t size = 64 * 1024);

  // Adds `text`; once `size` bytes or more are collected they go to `file`.
  // Returns false when that write failed (errno tells why).
  bool Write(FILE* file, std::string_view text);
  // Passes everything collected to `file` (into its own stdio buffer; the
  // caller flushes that). Returns false when the write failed (errno tells
  // why). Either way the buffer is empty afterwards: bytes that could not be
  // written are dropped, so a failing file never makes the buffer grow.
  bool Flush(FILE* file);

  // The same for an output file: false with `error` set when the write
  // failed.
  bool Write(common::OutputFile* file, std::string_view text,
             common::Error* error);
  bool Flush(common::OutputFile* file, common::Error* error);

 private:
  // Adds `text`; true once `size` bytes or more are collected.
  bool Add(std::string_view text);
  // Empties the buffer after a write of it; returns `written`.
  bool Emptied(bool written);

  std::string bytes_;
  size_t size_;
};

}  // namespace write_buffer
