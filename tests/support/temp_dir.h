// Test support for unit and black-box tests alike: a temporary directory
// that cleans up after itself, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh, empty directory that is removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to the file `relative` below the directory, creating the
  // directories on the way.
  void Write(const std::string& relative, const std::string& bytes) const;
  // The bytes of the file `relative`; throws when it cannot be read.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Every file and directory below the directory, as sorted relative paths
  // with '/' separators (directories end in '/').
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; throws when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testing_support
