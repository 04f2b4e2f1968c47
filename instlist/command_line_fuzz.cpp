// Fuzz target: any list of argument values without NUL bytes, inserted into
// a command line by Quoted() or Bare().
//
// Splitting the line must give back the program and the values (an empty
// Bare() value vanishes), on the plain path and with a double-byte code
// page's lead-byte table; a value that needs no quoting must be inserted
// unchanged; a value without bytes from 0x81 up must be treated alike with
// and without the table. Values that end in a lead byte cannot be passed
// (instlist refuses them) and are left out on the table's path.
//
// Input: byte 0 picks the table, bytes 1-2 pick Quoted() or Bare() for each
// value, a fuzzed table takes the next 16 bytes, and the rest are the values,
// separated by NUL bytes; the first value is the program when it holds no
// quote mark.
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

using command_line::LeadBytes;
using fuzz_check::Require;

LeadBytes Range(LeadBytes table, int first, int last) {
  for (int b = first; b <= last; ++b) table.isLead[b] = true;
  return table;
}

// Tables of real double-byte code pages (932; 936, 949 and 950 share one),
// every byte from 0x81 up, or bytes from 0x81 up chosen by the input's bits.
LeadBytes PickTable(const uint8_t*& data, size_t& size) {
  if (size == 0) return LeadBytes{};
  const int pick = data[0] % 4;
  ++data;
  --size;
  switch (pick) {
    case 0:
      return Range(Range(LeadBytes{}, 0x81, 0x9F), 0xE0, 0xFC);
    case 1:
      return Range(LeadBytes{}, 0x81, 0xFE);
    case 2:
      return Range(LeadBytes{}, 0x81, 0xFF);
    default: {
      LeadBytes table;
      for (int b = 0x81; b <= 0xFF && size > 0; ++b) {
        const int bit = (b - 0x81) % 8;
        table.isLead[b] = (data[0] >> bit) & 1;
        if (bit == 7 || b == 0xFF) {
          ++data;
          --size;
        }
      }
      return table;
    }
  }
}

bool NeedsNoQuoting(const std::string& value) {
  return value.find_first_of(std::string(" \t\"")) == std::string::npos;
}

bool HasHighBytes(const std::string& value) {
  for (char c : value) {
    if (static_cast<unsigned char>(c) >= 0x81) return true;
  }
  return false;
}

// The command line of `program` and `values`, each value quoted or bare as
// bit i of `bareMask` says, and the arguments it must split into.
std::vector<std::string> Build(const std::string& program,
                               const std::vector<std::string>& values,
                               unsigned bareMask, const LeadBytes& table,
                               std::string* line) {
  std::vector<std::string> expected = {program};
  *line = program.find_first_of(" \t") == std::string::npos
              ? program
              : "\"" + program + "\"";
  for (size_t i = 0; i < values.size(); ++i) {
    const bool bare = (bareMask >> (i % 16)) & 1;
    *line += ' ';
    *line += bare ? command_line::Bare(values[i], table)
                  : command_line::Quoted(values[i], table);
    if (!bare || !values[i].empty()) expected.push_back(values[i]);
  }
  return expected;
}

void CheckPath(std::string program, const std::vector<std::string>& all,
               unsigned bareMask, const LeadBytes& table) {
  if (command_line::EndsInLeadByte(program, table)) program = "tool\\conv";
  std::vector<std::string> values;
  for (const std::string& value : all) {
    if (!command_line::EndsInLeadByte(value, table)) values.push_back(value);
  }
  std::string line;
  const std::vector<std::string> expected =
      Build(program, values, bareMask, table, &line);
  Require(command_line::Split(line, table) == expected,
          "quoting then splitting gives the values back");

  for (const std::string& value : values) {
    if (NeedsNoQuoting(value)) {
      Require(command_line::Bare(value, table) == value,
              "a value that needs no quoting is inserted unchanged");
    }
    if (!HasHighBytes(value)) {
      Require(command_line::Quoted(value, table) == command_line::Quoted(value),
              "the table changes nothing in a value without high bytes");
      Require(command_line::Bare(value, table) == command_line::Bare(value),
              "the table changes nothing in a value without high bytes");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LeadBytes table = PickTable(data, size);
  unsigned bareMask = 0;
  for (int i = 0; i < 2 && size > 0; ++i, ++data, --size) {
    bareMask = bareMask << 8 | data[0];
  }

  std::vector<std::string> values;
  const std::string rest(reinterpret_cast<const char*>(data), size);
  for (size_t from = 0; from <= rest.size();) {
    size_t nul = rest.find('\0', from);
    if (nul == std::string::npos) nul = rest.size();
    values.push_back(rest.substr(from, nul - from));
    from = nul + 1;
  }
  // The program is split by simpler rules that know no escapes: it is taken
  // from the input only when it holds no quote mark.
  std::string program = "tool\\conv";
  if (!values[0].empty() && values[0].find('"') == std::string::npos) {
    program = values[0];
    values.erase(values.begin());
  }

  CheckPath(program, values, bareMask, LeadBytes{});
  CheckPath(program, values, bareMask, table);
  if (!HasHighBytes(program)) {
    std::vector<std::string> plain;
    for (const std::string& value : values) {
      if (!HasHighBytes(value)) plain.push_back(value);
    }
    std::string withTable, without;
    Build(program, plain, bareMask, table, &withTable);
    Build(program, plain, bareMask, LeadBytes{}, &without);
    Require(command_line::Split(withTable, table) ==
                command_line::Split(without),
            "the table changes nothing in a line without high bytes");
  }
  return 0;
}
