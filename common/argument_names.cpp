#include "argument_names.h"

#include <cstring>

#include "messages.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

#include "name_code_page.h"
#endif

#ifdef _WIN32
// The C runtime's splitting of the wide command line, as it split the ANSI
// one into argv (msvcrt.dll exports it; no header declares it). The last
// argument is the runtime's new-handler mode, left at its default.
struct RuntimeStartInfo {
  int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env,
                              int expandWildcards, RuntimeStartInfo* start);
#endif

namespace common {

namespace {

#ifdef _WIN32
// The arguments of the wide command line, split as the C runtime split the
// ANSI one into argv; false when it cannot split them (out of memory).
bool WideArguments(int* count, wchar_t*** wide) {
  wchar_t** environment = nullptr;
  RuntimeStartInfo start{0};
  *wide = nullptr;
  return __wgetmainargs(count, wide, &environment, 0, &start) == 0 &&
         *wide != nullptr;
}

// The first argument whose characters, as the wide command line holds them,
// the ANSI code page cannot hold. Nothing when every one fits, or when the
// wide command line cannot be split.
std::optional<UnusableArgument> OutsideCodePage(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = nullptr;
  if (!WideArguments(&count, &wide) || count != argc) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    bool lossy = false;
    CodePageBytes(wide[i], CP_ACP, &lossy);
    if (lossy) {
      return UnusableArgument{
          argv[i], "it holds characters that the ANSI code page (" +
                       std::to_string(GetACP()) +
                       ") cannot hold, so Windows passes '?' in their place; "
                       "rename the file or folder with characters of that "
                       "code page, or switch Windows to a code page that has "
                       "them (Region settings, language for non-Unicode "
                       "programs)"};
    }
  }
  return std::nullopt;
}

// The arguments of the wide command line in UTF-8, kept for the rest of the
// run, as an argv (ending in a null pointer); the first that holds a lone
// surrogate in `unpaired`, which the conversion has replaced by U+FFFD.
// False when the runtime cannot split the command line (out of memory).
bool Utf8Arguments(int* argc, char*** argv,
                   std::optional<UnusableArgument>* unpaired) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  int count = 0;
  wchar_t** wide = nullptr;
  if (!WideArguments(&count, &wide)) return false;
  texts.clear();
  for (int i = 0; i < count; ++i) {
    bool lossy = false;
    texts.push_back(CodePageBytes(wide[i], CP_UTF8, &lossy));
    if (lossy && i > 0 && !*unpaired) {
      *unpaired = UnusableArgument{
          texts.back(),
          "it holds a lone UTF-16 surrogate (shown as \xEF\xBF\xBD), which "
          "stands for no character; rename the file or folder with "
          "characters only"};
    }
  }
  pointers.clear();
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
  return true;
}

// Reports `unusable`, if there is one: `status`, else 0.
int Refuse(const char* program, const std::optional<UnusableArgument>& unusable,
           int status) {
  if (!unusable) return 0;
  ReportError(program, Error(unusable->argument, kCannotBeAPath, unusable->why));
  return status;
}
#endif

}  // namespace

std::optional<UnusableArgument> QuotedArgumentIn(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strchr(argv[i], '"') == nullptr) continue;
    return UnusableArgument{
        argv[i],
        "it holds a quote mark, which no Windows name can: a quoted path "
        "that ends in a backslash (\"%~dp0song\\\") loses its closing quote "
        "mark and runs into the next argument; leave out the last backslash "
        "(\"%~dp0song\") or end the path in \\. (\"%~dp0song\\.\")"};
  }
  return std::nullopt;
}

#ifdef _WIN32
int RefuseUnusableArguments(const char* program, int argc, char** argv,
                            int status) {
  std::optional<UnusableArgument> unusable = QuotedArgumentIn(argc, argv);
  if (!unusable) unusable = OutsideCodePage(argc, argv);
  return Refuse(program, unusable, status);
}

int TakeUnicodeArguments(const char* program, int* argc, char*** argv,
                         int status) {
  SetNameCodePage(CP_UTF8);
  std::optional<UnusableArgument> unpaired;
  if (!Utf8Arguments(argc, argv, &unpaired)) {
    ReportError(program, Error("command line", kCannotRead, "out of memory"));
    return status;
  }
  std::optional<UnusableArgument> unusable = QuotedArgumentIn(*argc, *argv);
  if (!unusable) unusable = unpaired;
  return Refuse(program, unusable, status);
}
#else
// A quote mark and any character are ordinary characters of a name here.
int RefuseUnusableArguments(const char*, int, char**, int) { return 0; }

int TakeUnicodeArguments(const char*, int*, char***, int) { return 0; }
#endif

}  // namespace common
