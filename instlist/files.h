// Files and directories as instlist meets them: its paths are written with
// backslashes. The operations are the shared file layer's (file_io.h), under
// the names instlist, instdeps and instreport use.
#pragma once

#include <cstdio>
#include <string>

#include "file_identity.h"
#include "file_io.h"

namespace platform {

using common::CopyFileOver;
using common::DeleteFileIfPresent;
using common::MakeDirectory;
using common::NativePath;
using common::ProgramFile;

inline std::FILE* OpenForReading(const std::string& path, std::string* why) {
  return common::OpenStream(path, why);
}

// True when both paths name one existing file (through a "." or "..", a
// different letter case, or a link), as common::SameFile judges it.
inline bool SameFile(const std::string& a, const std::string& b) {
  return common::SameFile(NativePath(a), NativePath(b));
}

inline std::string ReadErrorText() { return common::StreamReadErrorText(); }

}  // namespace platform
