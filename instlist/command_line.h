// Command lines in the Windows C runtime's argument form. instlist composes
// every converter command line as text (it is printed exactly as it is
// started); these routines make each inserted value reach the program as
// exactly one argument, and split such a line back into its arguments where
// the platform starts programs from an argument vector.
#pragma once

#include <string>
#include <vector>

namespace command_line {

// `value` enclosed in quote marks, with every quote mark inside written as
// \" and the backslashes directly before a quote mark (the closing one
// included) doubled.
std::string Quoted(const std::string& value);

// `value` as a bare argument: unchanged, except that one holding a space, a
// tab or a quote mark is quoted as by Quoted(). An empty value stays empty.
std::string Bare(const std::string& value);

// Splits a command line into its arguments by the same rules (the first one,
// the program, by the simpler rules that apply to it). Split() of a line
// built from Quoted() / Bare() pieces joined with single spaces gives back
// the original values, except that an empty Bare() value vanishes.
std::vector<std::string> Split(const std::string& commandLine);

}  // namespace command_line
