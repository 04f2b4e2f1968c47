// Fuzz target: any bytes as a celltranspose input, over an existing output
// of any size, moved in blocks of any allowed size.
//
// The block-wise stream must leave the output holding exactly what the
// byte-by-byte reference says (padding, gaps that keep the old bytes, the
// output's size), and the input's whole groups moved twice must come back
// unchanged. The files live in memory (memfd), so no disk is touched.
//
// Input: byte 0 picks the block size (1 to 8 groups), byte 1 the size of the
// existing output (0 to 2295 bytes); the rest is the input file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "cell_transpose.h"
#include "file_io.h"
#include "fuzz_check.h"
#include "transpose_reference.h"
#include "transpose_stream.h"

namespace {

using fuzz_check::Require;

common::File MemoryFile(const std::string& content) {
  const int fd = memfd_create("transpose_stream_fuzz", 0);
  Require(fd >= 0, "a memory file is made");
  Require(write(fd, content.data(), content.size()) ==
              static_cast<ssize_t>(content.size()),
          "a memory file is filled");
  Require(lseek(fd, 0, SEEK_SET) == 0, "a memory file is rewound");
  return common::File{fd};
}

std::string Content(common::File file) {
  const int fd = static_cast<int>(file.handle);
  const off_t size = lseek(fd, 0, SEEK_END);
  std::string content(static_cast<size_t>(size), '\0');
  Require(pread(fd, content.data(), content.size(), 0) == size,
          "a memory file is read back");
  return content;
}

// The output after moving `input` over `existing` in blocks of `blockBytes`.
std::string Moved(const std::string& input, const std::string& existing,
                  size_t blockBytes) {
  common::File in = MemoryFile(input);
  common::File out = MemoryFile(existing);
  common::Error failure;
  Require(transpose_stream::CopyTransposed(in, input.size(), out, blockBytes,
                                           &failure),
          "moving between memory files succeeds");
  const std::string result = Content(out);
  close(static_cast<int>(in.handle));
  close(static_cast<int>(out.handle));
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t blockBytes = cell_geometry::kGroupBytes * (1 + data[0] % 8);
  std::string existing(data[1] * size_t{9}, '\0');
  for (size_t i = 0; i < existing.size(); ++i) existing[i] = char(0xA5 ^ i);
  const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  Require(Moved(input, existing, blockBytes) ==
              transpose_reference::Expected(input, existing),
          "the stream writes what the reference says");

  const std::string whole =
      input.substr(0, input.size() / cell_geometry::kGroupBytes *
                          cell_geometry::kGroupBytes);
  const std::string once = Moved(whole, "", blockBytes);
  Require(once == transpose_reference::Expected(whole, ""),
          "whole groups move as the reference says");
  Require(Moved(once, "", blockBytes) == whole,
          "whole groups moved twice come back unchanged");
  return 0;
}
