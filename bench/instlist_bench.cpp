// Measures instlist against baselines run side by side:
// 1. a list of 1,000 vgi lines whose converter is a trivial program, against
//    a loop that starts the same program with the same arguments directly
//    with posix_spawn: the ratio is instlist's own overhead per line;
// 2. lists of 250,000 to 1,000,000 lines that start nothing: the time per
//    line should stay flat as the list grows.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts `argv` in `dir` with standard output to /dev/null and waits.
int Spawn(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void WriteList(const fs::path& path, const std::string& line, int count) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < count; ++i) out << line << i << ".vgi\n";
}

double TimeInstlist(const fs::path& work) {
  auto start = Clock::now();
  int status = Spawn({INSTLIST_EXE, "list.txt", "out", "snd"}, work);
  if (status != 0) std::fprintf(stderr, "instlist exited %d\n", status);
  return Seconds(Clock::now() - start);
}

void CompareWithDirectLoop(const fs::path& work, int lines) {
  fs::create_directories(work / "tool");
  fs::create_directories(work / "snd");
  fs::copy_file(TRIVIAL_CONVERTER_EXE, work / "tool" / "vgi2qfm",
                fs::copy_options::overwrite_existing);
  WriteList(work / "list.txt", "vgi p", lines);

  auto direct = [&] {
    fs::create_directories(work / "snd" / "out");
    auto start = Clock::now();
    for (int i = 0; i < lines; ++i) {
      const std::string name = 'p' + std::to_string(i);
      Spawn({"tool/vgi2qfm", "snd/" + name + ".vgi", "snd/out/" + name + ".qfm"}, work);
    }
    return Seconds(Clock::now() - start);
  };
  double bestInstlist = 1e9, bestDirect = 1e9;
  for (int round = 0; round < 5; ++round) {  // alternate, keep the best of each
    bestDirect = std::min(bestDirect, direct());
    bestInstlist = std::min(bestInstlist, TimeInstlist(work));
  }
  std::printf("%d converter starts: instlist %.3f s, direct posix_spawn loop %.3f s, "
              "ratio %.3f (goal <= 1.10)\n",
              lines, bestInstlist, bestDirect, bestInstlist / bestDirect);
}

void CheckLinearGrowth(const fs::path& work) {
  fs::create_directories(work / "snd");
  double firstPerLine = 0;
  for (int lines : {250000, 500000, 1000000}) {
    {
      std::ofstream out(work / "list.txt", std::ios::binary);
      for (int i = 0; i < lines; ++i) out << (i % 2 ? "nul\n" : "mid song.mid\n");
    }
    double best = 1e9;
    for (int round = 0; round < 3; ++round) best = std::min(best, TimeInstlist(work));
    double perLine = best / lines * 1e9;
    if (firstPerLine == 0) firstPerLine = perLine;
    std::printf("%7d lines starting nothing: %.3f s, %.0f ns per line, "
                "%.2f x the per-line time of 250,000 lines\n",
                lines, best, perLine, perLine / firstPerLine);
  }
}

}  // namespace

int main() {
  fs::path work = fs::temp_directory_path() / ("instlist-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  CompareWithDirectLoop(work / "spawn", 1000);
  CheckLinearGrowth(work / "lines");
  fs::remove_all(work);
  return 0;
}
