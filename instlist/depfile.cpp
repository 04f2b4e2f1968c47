#include "depfile.h"

namespace depfile {

namespace {

bool IsDriveColon(const std::string& name, size_t at) {
  const char letter = at == 1 ? name[0] : '\0';
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
         at + 1 < name.size() && (name[at + 1] == '\\' || name[at + 1] == '/');
}

// The bytes that make reads as syntax wherever they stand in a name, or
// that Ninja does not take into one, and what becomes of them.
constexpr struct {
  char byte;
  const char* meaning;
} kMakeSyntax[] = {
    {'=', "make reads '=' as a variable assignment (\"!=\" runs a command)"},
    {';', "make reads ';' as the start of a command"},
    {'%', "make reads '%' as a pattern"},
    {'*', "make expands '*' as a wildcard"},
    {'?', "make expands '?' as a wildcard"},
    {'|', "make reads '|' as the start of order-only prerequisites"},
    // Ninja (1.11) ends a name in a dependency file at these.
    {'\'', "Ninja ends a name at an apostrophe"},
    {'"', "Ninja ends a name at a quote mark"},
    {'&', "Ninja ends a name at '&'"},
    {'`', "Ninja ends a name at '`'"},
    {'<', "Ninja ends a name at '<'"},
    {'>', "Ninja ends a name at '>'"},
    {'^', "Ninja ends a name at '^'"},
};

}  // namespace

std::string NameProblem(const std::string& name, Reader reader) {
  if (name.empty()) return "an empty file name";
  if (name.find('\0') != std::string::npos) return "it holds a NUL byte";
  if (name.find_first_of("\r\n") != std::string::npos) {
    return "it holds a line break";
  }
  // Backslashes before the separating space would be read one way by make
  // and another by Ninja, and Ninja takes an escaped colon at the end for
  // the colon that ends a target.
  if (name.back() == '\\' || name.back() == ':') {
    return std::string("it ends in ") +
           (name.back() == ':' ? "a colon" : "a backslash");
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return "it holds a control byte, which make and Ninja read as a "
             "separator or not at all";
    }
    for (const auto& syntax : kMakeSyntax) {
      if (c == syntax.byte) return syntax.meaning;
    }
  }
  for (size_t at = name.find(':'); at != std::string::npos;
       at = name.find(':', at + 1)) {
    if (!IsDriveColon(name, at)) return "make reads ':' as the end of a target";
  }
  if (name[0] == '~') return "make reads a leading '~' as a home directory";
  if (name.back() == ')' && name.find('(') != std::string::npos) {
    return "make reads a name of the form a(b) as a member of an archive";
  }
  if (reader == Reader::kCMake) {
    // CMake 3.25 rewrites "$$" as "$" and "\#" as "#" for Ninja, which
    // ends the name there.
    for (const char c : name) {
      if (c == '$' || c == '#') {
        return std::string("CMake writes '") + c +
               "' unescaped for Ninja, which ends a name there";
      }
    }
  }
  return std::string();
}

bool EscapeName(const std::string& name, std::string* escaped,
                std::string* why, Reader reader) {
  *why = NameProblem(name, reader);
  if (!why->empty()) return false;
  escaped->clear();
  size_t backslashes = 0;  // the run of backslashes right before the byte
  for (char c : name) {
    if (c == ' ' || c == '#') {
      // 2N+1 backslashes and the byte read back as N backslashes and it.
      escaped->append(backslashes + 1, '\\');
    } else if (c == '$') {
      escaped->push_back('$');
    }
    escaped->push_back(c);
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return true;
}

bool Format(const std::string& target, const std::vector<std::string>& inputs,
            const std::vector<std::string>& made, std::string* text,
            std::string* why, Reader reader) {
  std::string name;
  auto escape = [&](const std::string& path) {
    if (EscapeName(path, &name, why, reader)) return true;
    *why = path + ": cannot be written in a dependency file: " + *why;
    return false;
  };
  if (!escape(target)) return false;
  const std::string targetName = name;
  std::string phony;  // the prerequisites as targets of their own
  // One rule for the target with `files` as its prerequisites.
  auto rule = [&](const std::vector<std::string>& files) {
    *text += targetName + ":";
    for (const std::string& file : files) {
      if (!escape(file)) return false;
      *text += " \\\n " + name;
      phony += "\n" + name + ":\n";
    }
    *text += "\n";
    return true;
  };
  text->clear();
  if (!rule(inputs)) return false;
  if (!made.empty()) {
    *text += "\n";
    if (!rule(made)) return false;
  }
  *text += phony;
  return true;
}

}  // namespace depfile
