#include "depfile.h"

namespace depfile {

bool EscapeName(const std::string& name, std::string* escaped,
                std::string* why) {
  if (name.empty()) {
    *why = "an empty file name";
    return false;
  }
  if (name.find('\0') != std::string::npos) {
    *why = "it holds a NUL byte";
    return false;
  }
  if (name.find_first_of("\r\n") != std::string::npos) {
    *why = "it holds a line break";
    return false;
  }
  // Backslashes before the separating space would be read one way by make
  // and another by Ninja, and Ninja takes an escaped colon at the end for
  // the colon that ends a target.
  if (name.back() == '\\' || name.back() == ':') {
    *why = std::string("it ends in ") +
           (name.back() == ':' ? "a colon" : "a backslash");
    return false;
  }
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
            std::string* why) {
  std::string name;
  auto escape = [&](const std::string& path) {
    if (EscapeName(path, &name, why)) return true;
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
