#include "argument_names.h"

#include <cstring>

#include "messages.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <vector>
#endif

namespace common {

namespace {

#ifdef _WIN32
// The first argument whose characters, as the wide command line holds them,
// the ANSI code page cannot hold. Nothing when every one fits, or when the
// wide command line cannot be split as the C runtime split it.
std::optional<UnusableArgument> OutsideCodePage(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::nullopt;
  std::optional<UnusableArgument> found;
  if (count == argc) {
    for (int i = 1; i < argc && !found; ++i) {
      BOOL lossy = FALSE;
      const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide[i], -1,
                                           nullptr, 0, nullptr, &lossy);
      if (size > 0 && lossy) {
        found = UnusableArgument{
            argv[i], "it holds characters that the ANSI code page (" +
                         std::to_string(GetACP()) +
                         ") cannot hold, so Windows passes '?' in their place; "
                         "rename the file or folder with characters of that "
                         "code page, or switch Windows to a code page that has "
                         "them (Region settings, language for non-Unicode "
                         "programs)"};
      }
    }
  }
  LocalFree(wide);
  return found;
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

int RefuseUnusableArguments(const char* program, int argc, char** argv,
                            int status) {
#ifdef _WIN32
  std::optional<UnusableArgument> unusable = QuotedArgumentIn(argc, argv);
  if (!unusable) unusable = OutsideCodePage(argc, argv);
  if (!unusable) return 0;
  ReportError(program, Error(unusable->argument, kCannotBeAPath, unusable->why));
  return status;
#else
  (void)program;
  (void)argc;
  (void)argv;
  (void)status;
  return 0;
#endif
}

}  // namespace common
