/*
 * Reads inputs in chunks up to a byte limit, writes outputs through the create, write, then commit
 * or discard steps of OutputFile, and prints one-line messages on standard error. Failures travel
 * as a false or enum result plus a text in `why`, which takes its system reason from errno.
 */
#include "converter_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#endif

namespace converter_io {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

std::string WithReason(const std::string& what, const std::string& reason) {
  return reason.empty() ? what : what + ": " + reason;
}

}  // namespace

void PrepareProcess() {
#ifndef _WIN32
  // open() returns the lowest free descriptor, so going upwards from 0 makes each closed one
  // reopen under its own number.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
  }
#endif
}

// Error lines end in a plain LF on every platform, as build scripts and
// their logs see them elsewhere.
static void UseBinaryStderr() {
#ifdef _WIN32
  // Text buffered before the switch must go out under the old mode.
  std::fflush(stderr);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void ReportFailure(const char* program, const Failure& failure) {
  UseBinaryStderr();
  std::cerr << program << ": " << Printable(failure.file) << ": "
            << Printable(failure.what) << '\n';
  std::cerr.flush();
}

std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    // Where char is signed, bytes from 128 up are negative and would pass for control bytes
    // without this conversion.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += "\\x";
      // High half first: byte 0x1B gives 1, then B, so "\x1B".
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

bool ParseWholeNumber(const std::string& text, std::uint64_t max,
                      std::uint64_t* value) {
  if (text.empty()) return false;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps `number` at most `max` before the next multiplication, so
    // with `max` up to 2^60 the product stays within 64 bits.
    if (number > max) return false;
  }
  if (number == 0) return false;
  *value = number;
  return true;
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
  // Cleared so that a reason left by an earlier call is not reported for this one.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = WithReason("cannot open", SystemErrorText());
    return ReadResult::kFailed;
  }
  return ReadStream(in, maxBytes, bytes, why);
}

ReadResult ReadStream(std::istream& in, std::uint64_t maxBytes,
                      std::string* bytes, std::string* why) {
  bytes->clear();
  char chunk[kChunkSize];
  for (;;) {
    errno = 0;
    in.read(chunk, sizeof chunk);
    // Only bad() means failure here: a short last chunk also sets the fail bit, together with eof.
    if (in.bad()) {
      *why = WithReason("cannot read", SystemErrorText());
      return ReadResult::kFailed;
    }
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    // `bytes` never exceeds `maxBytes`, so the subtraction cannot wrap. With a limit of 4 and 5
    // bytes read, 5 > 4 ends it; chunks appended earlier stay in `bytes`, and `why` is not set.
    if (got > maxBytes - bytes->size()) return ReadResult::kTooLong;
    bytes->append(chunk, got);
    // An input of exactly one chunk does not reach eof yet; the next read gets 0 bytes and ends
    // the loop.
    if (in.eof()) return ReadResult::kOk;
  }
}

bool WriteWholeOutput(const std::string& path, const std::string& bytes,
                      std::string* why) {
  OutputFile out;
  if (!CreateOutput(path, &out, why)) return false;
  if (!WriteOutput(&out, bytes.data(), bytes.size(), why)) {
    DiscardOutput(&out);
    return false;
  }
  return CommitOutput(&out, why);
}

}  // namespace converter_io
