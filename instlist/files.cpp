// What instlist's file layer does the same on every platform: copies go
// through the shared output file.
#include "files.h"

#include <vector>

#include "file_identity.h"
#include "file_io.h"
#include "output_file.h"

namespace platform {

bool SameFile(const std::string& a, const std::string& b) {
  return common::SameFile(NativePath(a), NativePath(b));
}

bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why) {
  FILE* in = OpenForReading(from, why);
  if (in == nullptr) return false;
  // A file copied onto itself already holds its bytes.
  bool ok = SameFile(from, to);
  if (!ok) {
    // instlist's messages name what failed themselves: the reason alone.
    common::OutputFile out;
    common::OutputError error;
    ok = out.Create(NativePath(to), &error);
    std::vector<char> buffer(1 << 16);
    while (ok) {
      const std::size_t got =
          common::ReadRetrying(in, buffer.data(), buffer.size());
      if (got == 0 && std::ferror(in)) {
        error.reason = ReadErrorText();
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

}  // namespace platform
