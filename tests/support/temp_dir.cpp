/*
 * Claims a directory of its own under the system's temporary path, and works below it until the
 * destructor deletes the whole tree. The members resolve a relative name against that directory;
 * reading and writing then go through the two free functions, which handle whole files in binary
 * mode and throw on failure.
 */
#include "temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  std::mt19937_64 rng(rd());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / ("quavi-test-" + std::to_string(rng()));
    // False means the directory already exists, so a taken name leads to another draw; other
    // errors throw from here.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, since an exception leaving a
  // destructor would end the test program.
  fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path target = path_ / relative;
  fs::create_directories(target.parent_path());
  WriteFile(target, bytes);
}

std::string TempDir::Read(const std::string& relative) const {
  return ReadFile(path_ / relative);
}

bool TempDir::Exists(const std::string& relative) const {
  return fs::exists(path_ / relative);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    std::string name = entry.path().lexically_relative(path_).generic_string();
    if (entry.is_directory()) name += '/';
    entries.push_back(name);
  }
  // Directory iteration has no set order, so sorting is what lets tests compare against a fixed
  // list.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testing_support
