#include "standard_stream.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>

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

bool WriteNamedOutputsTogether(const std::vector<NamedOutput>& outputs,
                               std::size_t* failed, std::string* why) {
  std::vector<std::unique_ptr<OutputFile>> files(outputs.size());
  OutputError error;
  const auto fail = [&](std::size_t index) {
    *failed = index;
    *why = error.Text();
    return false;
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (IsStandardStream(outputs[i].path)) continue;
    files[i] = std::make_unique<OutputFile>();
    if (!files[i]->Create(outputs[i].path, &error) ||
        !files[i]->Write(outputs[i].bytes, &error)) {
      return fail(i);
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (files[i] == nullptr && !WriteStandardOutput(outputs[i].bytes, why)) {
      *failed = i;
      return false;
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (files[i] != nullptr && !files[i]->Commit(&error)) return fail(i);
  }
  return true;
}

}  // namespace common
