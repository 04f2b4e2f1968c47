// Files and directories as instlist meets them: its paths are written with
// backslashes and become the system's paths here.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The path as the file system sees it (backslashes mapped on POSIX).
std::string NativePath(const std::string& path);

// Creates one directory level. Returns true when the directory was created or
// already exists; otherwise false with the reason in `why`.
bool MakeDirectory(const std::string& path, std::string* why);

// Opens a file for reading in binary mode, not inherited by started
// programs. Returns nullptr with the reason in `why` on failure.
FILE* OpenForReading(const std::string& path, std::string* why);

// True when both paths name one existing file (through a "." or "..", a
// different letter case, or a link), as common::SameFile judges it.
// (files.cpp, the same everywhere.)
bool SameFile(const std::string& a, const std::string& b);

// Copies `from` over `to` through the shared output file (common::OutputFile):
// a copy that fails leaves an existing target as it was. Copying a file onto
// itself succeeds and changes nothing. (files.cpp, the same everywhere.)
bool CopyFileOver(const std::string& from, const std::string& to,
                  std::string* why);

// Deletes a file. A file that is not there counts as deleted.
bool DeleteFileIfPresent(const std::string& path, std::string* why);

// Text of the last failed read of a C stream, for messages.
std::string ReadErrorText();

// The file the system starts for a program that a converter command line
// names (such as tool\sox), so a build system can watch it: on POSIX the
// name with every backslash as '/'; on Windows the name with ".exe" added
// when its last component has no extension, as instlist starts it.
std::string ProgramFile(const std::string& programName);

}  // namespace platform
