/*
 * Routes whole inputs and outputs either to the standard streams or to named files, as
 * IsStandardStream decides for each path. A standard stream is switched to binary mode before its
 * bytes pass. Writing several outputs together takes three passes, so that no file is committed
 * until every write has succeeded.
 */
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
                             Error* error) {
  UseBinaryMode(stdin);
  return ReadStream(std::cin, "-", maxBytes, bytes, error);
}

bool WriteStandardOutput(const std::string& bytes, Error* error) {
  UseBinaryMode(stdout);
  // Cleared so that a value left by an earlier call is not taken for this write's reason.
  errno = 0;
  // Bytes that fwrite only buffered can still fail to go out, so success needs the flush too.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0) {
    return true;
  }
  const std::string reason = SystemErrorText();
  *error = Error("-", kCannotWrite,
                 reason.empty() ? std::string("write error") : reason);
  return false;
}

ReadResult ReadNamedInput(const std::string& path, std::uint64_t maxBytes,
                          std::string* bytes, Error* error) {
  return IsStandardStream(path) ? ReadStandardInput(maxBytes, bytes, error)
                                : ReadInput(path, maxBytes, bytes, error);
}

bool WriteNamedOutput(const std::string& path, const std::string& bytes,
                      Error* error) {
  return IsStandardStream(path) ? WriteStandardOutput(bytes, error)
                                : WriteWholeOutput(path, bytes, error);
}

bool WriteNamedOutputsTogether(const std::vector<NamedOutput>& outputs,
                               Error* error) {
  // An entry stays null for a standard stream, which is how the later passes tell the two kinds
  // apart.
  std::vector<std::unique_ptr<OutputFile>> files(outputs.size());
  const auto fail = [&](std::size_t index) {
    error->file = outputs[index].path;
    return false;
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (IsStandardStream(outputs[i].path)) continue;
    files[i] = std::make_unique<OutputFile>();
    if (!files[i]->Create(outputs[i].path, error) ||
        !files[i]->Write(outputs[i].bytes, error)) {
      return fail(i);
    }
  }
  // Bytes sent to standard output cannot be taken back, so they wait until each file has been
  // created and written.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (files[i] == nullptr && !WriteStandardOutput(outputs[i].bytes, error)) {
      return false;
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (files[i] != nullptr && !files[i]->Commit(error)) return fail(i);
  }
  return true;
}

}  // namespace common
