// What instlist's file layer does the same on every platform: copies go
// through the shared output file.
#include "files.h"

#include <vector>

#include "file_identity.h"
#include "output_file.h"

namespace platform {

std::string ReasonOf(const std::string& why) {
  const std::size_t colon = why.find(": ");
  return colon == std::string::npos ? why : why.substr(colon + 2);
}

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
    common::OutputFile out;
    ok = out.Create(NativePath(to), why);
    std::vector<char> buffer(1 << 16);
    while (ok) {
      const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
      if (got == 0 && std::ferror(in)) {
        *why = "read: " + ReadErrorText();
        ok = false;
      } else if (got == 0) {
        break;
      } else {
        ok = out.Write(buffer.data(), got, why);
      }
    }
    ok = ok && out.Commit(why);
    if (!ok) *why = ReasonOf(*why);
  }
  std::fclose(in);
  return ok;
}

}  // namespace platform
