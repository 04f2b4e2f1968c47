#include "command_line.h"

namespace command_line {

std::string Quoted(const std::string& value) {
  std::string result = "\"";
  size_t backslashes = 0;
  for (char c : value) {
    if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      // Backslashes before a quote mark are doubled, and the quote mark
      // itself is escaped.
      result.append(backslashes + 1, '\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    result += c;
  }
  // Backslashes before the closing quote mark are doubled as well.
  result.append(backslashes, '\\');
  result += '"';
  return result;
}

std::string Bare(const std::string& value) {
  if (value.find_first_of(" \t\"") == std::string::npos) return value;
  return Quoted(value);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> Split(const std::string& commandLine) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = commandLine.size();

  // The program: up to the next quote mark when it starts with one, else up
  // to the first blank. Backslashes mean nothing here.
  while (i < n && IsBlank(commandLine[i])) ++i;
  if (i == n) return args;
  std::string program;
  if (commandLine[i] == '"') {
    size_t close = commandLine.find('"', i + 1);
    if (close == std::string::npos) close = n;
    program = commandLine.substr(i + 1, close - i - 1);
    i = close < n ? close + 1 : n;
  } else {
    while (i < n && !IsBlank(commandLine[i])) program += commandLine[i++];
  }
  args.push_back(program);

  // The arguments: 2k backslashes before a quote mark give k backslashes and
  // the quote mark opens or closes a quoted part; 2k+1 give k backslashes and
  // a literal quote mark; other backslashes are literal. Inside a quoted
  // part, two quote marks in a row give one literal quote mark.
  for (;;) {
    while (i < n && IsBlank(commandLine[i])) ++i;
    if (i == n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(commandLine[i]))) {
      char c = commandLine[i];
      if (c == '\\') {
        size_t run = 0;
        while (i < n && commandLine[i] == '\\') {
          ++run;
          ++i;
        }
        if (i < n && commandLine[i] == '"') {
          arg.append(run / 2, '\\');
          if (run % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(run, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace command_line
