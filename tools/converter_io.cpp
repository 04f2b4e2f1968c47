#include "converter_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace converter_io {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

std::string WithReason(const std::string& what, const std::string& reason) {
  return reason.empty() ? what : what + ": " + reason;
}

// Renames `from` over `to`, replacing an existing file. std::rename does not
// replace on Windows, so the Windows call that does is used there.
bool ReplaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

// Error lines end in a plain LF on every platform, as build scripts and
// their logs see them elsewhere.
static void UseBinaryStderr() {
#ifdef _WIN32
  std::fflush(stderr);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void ReportFailure(const char* program, const Failure& failure) {
  UseBinaryStderr();
  std::cerr << program << ": " << failure.file << ": " << failure.what << '\n';
  std::cerr.flush();
}

void ReportUsage(const char* usage) {
  UseBinaryStderr();
  std::cerr << "usage: " << usage << '\n';
  std::cerr.flush();
}

std::string SystemErrorText() {
  return errno == 0 ? std::string() : std::string(std::strerror(errno));
}

ReadResult ReadInput(const std::string& path, std::uint64_t maxBytes,
                     std::string* bytes, std::string* why) {
  bytes->clear();
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = WithReason("cannot open", SystemErrorText());
    return ReadResult::kFailed;
  }
  char chunk[kChunkSize];
  for (;;) {
    errno = 0;
    in.read(chunk, sizeof chunk);
    if (in.bad()) {
      *why = WithReason("cannot read", SystemErrorText());
      return ReadResult::kFailed;
    }
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes - bytes->size()) return ReadResult::kTooLong;
    bytes->append(chunk, got);
    if (in.eof()) return ReadResult::kOk;
  }
}

std::string TempPathFor(const std::string& path) { return path + ".part"; }

bool CreateOutput(const std::string& path, OutputFile* out, std::string* why) {
  out->path = path;
  out->tempPath = TempPathFor(path);
  errno = 0;
  out->stream.open(out->tempPath,
                   std::ios::binary | std::ios::out | std::ios::trunc);
  if (!out->stream) {
    *why = WithReason("cannot create", SystemErrorText());
    return false;
  }
  return true;
}

bool CommitOutput(OutputFile* out, std::string* why) {
  errno = 0;
  out->stream.close();
  if (!out->stream) {
    *why = WithReason("cannot write", SystemErrorText());
    DiscardOutput(out);
    return false;
  }
  errno = 0;
  if (!ReplaceFile(out->tempPath, out->path)) {
    *why = WithReason("cannot replace", SystemErrorText());
    DiscardOutput(out);
    return false;
  }
  return true;
}

void DiscardOutput(OutputFile* out) {
  if (out->stream.is_open()) out->stream.close();
  std::remove(out->tempPath.c_str());
}

bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why) {
  OutputFile out;
  if (!CreateOutput(path, &out, why)) return false;
  out.stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return CommitOutput(&out, why);
}

}  // namespace converter_io
