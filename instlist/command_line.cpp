#include "command_line.h"

namespace command_line {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number of bytes of the character at `i`: 2 for a lead byte with a
// byte after it, else 1.
size_t CharLength(const std::string& text, size_t i,
                  const LeadBytes& leadBytes) {
  return leadBytes(text[i]) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool EndsInLeadByte(const std::string& value, const LeadBytes& leadBytes) {
  size_t i = 0;
  while (i < value.size()) {
    if (leadBytes(value[i]) && i + 1 == value.size()) return true;
    i += CharLength(value, i, leadBytes);
  }
  return false;
}

std::string Quoted(const std::string& value, const LeadBytes& leadBytes) {
  std::string result = "\"";
  size_t backslashes = 0;
  for (size_t i = 0; i < value.size();) {
    const size_t length = CharLength(value, i, leadBytes);
    const char c = value[i];
    if (length == 2) {
      backslashes = 0;
    } else if (c == '\\') {
      ++backslashes;
    } else if (c == '"') {
      // Backslashes before a quote mark are doubled, and the quote mark
      // itself is escaped.
      result.append(backslashes + 1, '\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    result.append(value, i, length);
    i += length;
  }
  // Backslashes before the closing quote mark are doubled as well.
  result.append(backslashes, '\\');
  result += '"';
  return result;
}

std::string Bare(const std::string& value, const LeadBytes& leadBytes) {
  for (size_t i = 0; i < value.size(); i += CharLength(value, i, leadBytes)) {
    const char c = value[i];
    if (!leadBytes(c) && (IsBlank(c) || c == '"')) {
      return Quoted(value, leadBytes);
    }
  }
  return value;
}

std::vector<std::string> Split(const std::string& commandLine,
                               const LeadBytes& leadBytes) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = commandLine.size();

  // Appends the character at `i` to `to` and steps past it.
  auto take = [&](std::string* to) {
    const size_t length = CharLength(commandLine, i, leadBytes);
    to->append(commandLine, i, length);
    i += length;
  };

  // The program: up to the next quote mark when it starts with one, else up
  // to the first blank. Backslashes mean nothing here.
  while (i < n && IsBlank(commandLine[i])) ++i;
  if (i == n) return args;
  std::string program;
  if (commandLine[i] == '"') {
    ++i;
    while (i < n && commandLine[i] != '"') take(&program);
    if (i < n) ++i;
  } else {
    while (i < n && !IsBlank(commandLine[i])) take(&program);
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
      const char c = commandLine[i];
      if (leadBytes(c)) {
        take(&arg);
      } else if (c == '\\') {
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
