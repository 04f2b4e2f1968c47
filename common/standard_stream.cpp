#include "standard_stream.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "messages.h"
#include "output_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace common {

void UseBinaryMode(std::FILE* stream) {
#ifdef _WIN32
  if (stream != stdin) std::fflush(stream);  // text mode for what came before
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

ReadResult ReadStandardInput(std::uint64_t maxBytes, std::string* bytes,
                             std::string* why) {
  UseBinaryMode(stdin);
  return ReadStream(std::cin, maxBytes, bytes, why);
}

bool WriteStandardOutput(const std::string& bytes, std::string* why) {
  UseBinaryMode(stdout);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0) {
    return true;
  }
  const std::string reason = SystemErrorText();
  *why = "cannot write: " + (reason.empty() ? std::string("write error") : reason);
  return false;
}

ReadResult ReadNamedInput(const std::string& path, std::uint64_t maxBytes,
                          std::string* bytes, std::string* why) {
  return IsStandardStream(path) ? ReadStandardInput(maxBytes, bytes, why)
                                : ReadInput(path, maxBytes, bytes, why);
}

bool WriteNamedOutput(const std::string& path, const std::string& bytes,
                      std::string* why) {
  return IsStandardStream(path) ? WriteStandardOutput(bytes, why)
                                : WriteWholeOutput(path, bytes, why);
}

}  // namespace common
