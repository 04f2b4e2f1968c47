// Command lines in the Windows C runtime's argument form. instlist composes
// every converter command line as text (it is printed exactly as it is
// started); these routines make each inserted value reach the program as
// exactly one argument, and split such a line back into its arguments where
// the platform starts programs from an argument vector.
//
// Under a double-byte code page (932, 936, 949, 950, ...) a lead byte and
// the byte after it are one character, and that second byte may be 0x5C,
// the backslash. The runtime reads such a pair as one character, so quoting
// and splitting must too: given the code page's lead bytes, every routine
// here steps over a two-byte character whole.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace command_line {

// The bytes that begin a two-byte character in a code page. All false (the
// default) for a single-byte code page. Lead bytes are 0x81 and above in
// every such code page; a blank, a quote mark or a backslash is never one.
struct LeadBytes {
  std::array<bool, 256> isLead{};

  bool operator()(char c) const {
    return isLead[static_cast<unsigned char>(c)];
  }
};

// True when `value` ends inside a two-byte character: its last byte is a
// lead byte that begins a character of its own. Such a value cannot be
// passed as an argument, since the runtime would take the byte after it
// (the closing quote mark or the blank) as the rest of the character.
bool EndsInLeadByte(const std::string& value, const LeadBytes& leadBytes);

// `value` enclosed in quote marks, with every quote mark inside written as
// \" and the backslashes directly before a quote mark (the closing one
// included) doubled. The second byte of a two-byte character is never taken
// for a backslash or a quote mark.
std::string Quoted(const std::string& value,
                   const LeadBytes& leadBytes = LeadBytes{});

// `value` as a bare argument: unchanged, except that one holding a space, a
// tab or a quote mark is quoted as by Quoted(). An empty value stays empty.
std::string Bare(const std::string& value,
                 const LeadBytes& leadBytes = LeadBytes{});

// Splits a command line into its arguments by the same rules (the first one,
// the program, by the simpler rules that apply to it). Split() of a line
// built from Quoted() / Bare() pieces joined with single spaces gives back
// the original values, except that an empty Bare() value vanishes, provided
// no value ends in a lead byte.
std::vector<std::string> Split(const std::string& commandLine,
                               const LeadBytes& leadBytes = LeadBytes{});

}  // namespace command_line
