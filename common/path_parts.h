// Parts of a path as the file system sees it.
#pragma once

#include <string>
#include <string_view>

namespace common {

// What separates the components of a Windows path: '\', '/' and a drive's
// ':'.
inline constexpr std::string_view kWindowsSeparators = "\\/:";

// The separators of the system built for: '/' on POSIX.
#ifdef _WIN32
inline constexpr std::string_view kSeparators = kWindowsSeparators;
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// The converters' directory as help texts name it: "tool\\" on Windows,
// "tool/" on POSIX. A macro, so that it joins a help text's literals.
#ifdef _WIN32
#define QUAVI_TOOL_DIRECTORY "tool\\"
#else
#define QUAVI_TOOL_DIRECTORY "tool/"
#endif

// The directory part of `nativePath` with its trailing separator, or "" for
// a bare name (the current directory).
std::string DirectoryOf(const std::string& nativePath);

}  // namespace common
