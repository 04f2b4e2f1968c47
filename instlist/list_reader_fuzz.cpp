// Fuzz target: any bytes read as an instrument list.
//
// The lines must give back the input when each is followed by the line end
// it lost (LF, CR LF, or a lone CR as the file's last byte; nothing after a
// last line), and reading through a buffer of a few bytes must give the same
// lines as reading through the default one. With a small limit of a line,
// exactly the lines longer than it are reported and given as empty lines.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "list_reader.h"

namespace {

using fuzz_check::Require;

std::vector<std::int64_t> reported;  // line numbers, from 1

void Record(std::int64_t lineNumber, size_t) { reported.push_back(lineNumber); }

std::vector<std::string> ReadAll(const uint8_t* data, size_t size,
                                 size_t bufferSize,
                                 size_t maxLineBytes = list_reader::kMaxLineBytes) {
  reported.clear();
  // fmemopen does not write to a buffer opened for reading.
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  Require(file != nullptr, "fmemopen opens the input");
  list_reader::ListReader reader =
      bufferSize == 0 ? list_reader::ListReader(file, Record)
                      : list_reader::ListReader(file, bufferSize, maxLineBytes, Record);
  std::vector<std::string> lines;
  std::string line;
  while (!reader.AtEnd()) {
    Require(reader.ReadLine(&line), "a reader not at its end reads a line");
    Require(reader.Skipped() == (!reported.empty() &&
                                 reported.back() == static_cast<std::int64_t>(lines.size()) + 1),
            "a line is skipped when it is reported");
    lines.push_back(line);
  }
  Require(!reader.ReadLine(&line), "a reader at its end reads no line");
  Require(!reader.Failed(), "reading from memory does not fail");
  std::fclose(file);
  return lines;
}

// Walks the input along the lines: each line's text must stand at the
// current position, followed by a line end the reading rules remove.
void CheckRejoins(const std::string& input,
                  const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    // A line begins before the end of the input: a line end as the last
    // bytes adds no empty line, and an empty input has no line.
    Require(at < input.size(), "every line starts before the input's end");
    Require(line.find('\n') == std::string::npos, "a line holds no LF");
    Require(input.compare(at, line.size(), line) == 0,
            "a line is the input's next bytes");
    at += line.size();
    // A CR before an LF, or as the input's last byte, is part of the line
    // end, never of the text.
    const bool endsInCr = !line.empty() && line.back() == '\r';
    Require(!(endsInCr && (at == input.size() || input[at] == '\n')),
            "a CR before the line end belongs to the line end");
    if (input.compare(at, 2, "\r\n") == 0) {
      at += 2;
    } else if (input.compare(at, 1, "\n") == 0) {
      at += 1;
    } else if (at + 1 == input.size() && input[at] == '\r') {
      at += 1;  // a CR as the file's last byte ends the last line
    } else {
      Require(at == input.size(), "a line ends at a line end or the input's end");
    }
  }
  Require(at == input.size(), "the lines cover the whole input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = ReadAll(data, size, 0);
  if (size <= list_reader::kMaxLineBytes) {
    Require(reported.empty(), "no line of a small input is too long");
    CheckRejoins(input, lines);
  }
  // The buffer size comes from the input, so every split of a CR LF pair
  // across two reads is tried.
  const size_t tiny = size == 0 ? 1 : 1 + data[0] % 7;
  Require(ReadAll(data, size, tiny) == lines,
          "a tiny buffer reads the same lines as the default one");
  // A small limit, also from the input: the lines longer than it become
  // empty, each reported once, and every other line stays as it was.
  const size_t limit = size < 2 ? 0 : data[1] % 16;
  std::vector<std::string> expected = lines;
  std::vector<std::int64_t> tooLong;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].size() > limit) {
      expected[i].clear();
      tooLong.push_back(static_cast<std::int64_t>(i) + 1);
    }
  }
  Require(ReadAll(data, size, tiny, limit) == expected,
          "a line longer than the limit is read as an empty line");
  Require(reported == tooLong, "each line longer than the limit is reported once");
  return 0;
}
