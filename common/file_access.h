// Windows only: reaching files by paths of any length, and telling why a
// file could not be reached in words a user can act on. Every path of the
// file layer reaches the system through these functions, and always through
// the wide functions: WideFormAnyLength converts it from the name code page
// (name_code_page.h), and a path whose full form reaches MAX_PATH (260)
// characters goes in its extended form "\\?\" + full path, which the wide
// functions take where the plain form fails ("File name is too long").
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace common {

HANDLE CreateFileAnyLength(const char* path, DWORD access, DWORD share,
                           DWORD disposition, DWORD flags);
BOOL MoveFileAnyLength(const char* from, const char* to, DWORD flags);
BOOL DeleteFileAnyLength(const char* path);
BOOL CreateDirectoryAnyLength(const char* path);
DWORD FileAttributesAnyLength(const char* path);
BOOL SetFileAttributesAnyLength(const char* path, DWORD attributes);

// The form of `path` that the wide functions take for it: the extended form
// of a long one, a short one converted as it is. False (with the last error
// set) when it cannot be converted: bytes that are no UTF-8 in a program
// whose names are UTF-8.
bool WideFormAnyLength(const char* path, std::wstring* wide);

// The normalised final path of the open `file` (links resolved), in UTF-16;
// empty when the system gives none.
std::wstring FinalPathOf(HANDLE file);

// Runs `attempt` (an operation on `path` that sets the last error when it
// fails) until it succeeds, trying again for about a second while another
// program holds the file open (an editor, a virus scanner or an indexer
// holds a new file only briefly). False once it has failed for good, with
// FailureText's reason in `why`.
bool RetryWhileInUse(const char* path, const std::function<bool()>& attempt,
                     std::string* why);

// Sets the last-write time of the open `file` (opened with
// FILE_WRITE_ATTRIBUTES) to `ticks`, 100 ns since 1601 as the system counts
// them, and leaves its other times as they are. False when the system
// refuses.
bool SetLastWriteTicks(HANDLE file, std::int64_t ticks);

// Why an operation on `path` failed with `code`, for the end of a message:
// "is a directory", "is in use by another program ...", or the system's
// own text.
std::string FailureText(const char* path, DWORD code);

// Why opening an input for reading failed with `code` (the last error,
// read right after the failed open): FailureText's words for a file in use
// when another program holds it open without sharing it (a sharing or lock
// violation), else `otherwise`, the reason the caller gives.
std::string OpenErrorText(DWORD code, const std::string& otherwise);

}  // namespace common
