// The file layer's parts that are the same on every platform.
#include "file_io.h"

#include <cerrno>
#include <vector>

#include "file_identity.h"
#include "output_file.h"
#include "write_all.h"

namespace common {

bool WriteAt(File file, std::uint64_t offset, const unsigned char* data,
             std::size_t length, std::string* why) {
  if (WriteAll(file.handle, reinterpret_cast<const char*>(data), length,
               file.sequential ? kAtFilePosition : offset)) {
    return true;
  }
  *why = LastErrorText();
  return false;
}

std::size_t ReadRetrying(std::FILE* file, void* buffer, std::size_t size) {
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file);
    if (!std::ferror(file) || errno != EINTR) return got;
    std::clearerr(file);  // interrupted: nothing is lost, read on
    if (got > 0) return got;
  }
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  std::FILE* in = OpenStream(from, why);
  if (in == nullptr) return false;
  // A file copied onto itself already holds its bytes.
  bool ok = SameFile(NativePath(from), NativePath(to));
  if (!ok) {
    // instlist's messages name what failed themselves: the reason alone.
    OutputFile out;
    Error error;
    ok = out.Create(NativePath(to), &error);
    std::vector<char> buffer(1 << 16);
    while (ok) {
      const std::size_t got = ReadRetrying(in, buffer.data(), buffer.size());
      if (got == 0 && std::ferror(in)) {
        error.reason = StreamReadErrorText();
        ok = false;
      } else if (got == 0) {
        break;
      } else {
        ok = out.Write(buffer.data(), got, &error);
      }
    }
    ok = ok && out.Commit(&error);
    if (!ok) *why = error.reason;
  }
  std::fclose(in);
  return ok;
}

}  // namespace common
