// Times celltranspose against cp (and dd) on the same input, run after run
// in turning order, and prints the time ratios and each program's peak
// memory, for a small and a large input.
//
//   celltranspose_bench WORK_DIR [LARGE_MIB [ROUNDS]]
//
// WORK_DIR must exist; the bench writes its files there and removes them.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Sample {
  double seconds = 0;     // wall clock
  double cpuSeconds = 0;  // user + system time of the child
  long peakKiB = 0;       // largest resident set of the child
};

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// Runs `argv` to its end; exits the bench when it does not succeed.
Sample Time(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(),
          Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss};
}

// A file of `bytes` pseudo-random bytes, written in 1 MiB pieces.
void MakeInput(const fs::path& path, std::uint64_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint64_t> chunk(1 << 17);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  while (bytes > 0) {
    for (auto& word : chunk) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const std::uint64_t piece =
        std::min<std::uint64_t>(bytes, chunk.size() * sizeof(chunk[0]));
    out.write(reinterpret_cast<const char*>(chunk.data()),
              static_cast<std::streamsize>(piece));
    bytes -= piece;
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Contender {
  std::string name;
  std::vector<std::string> command;
  fs::path output;
};

struct Measured {
  std::vector<double> wall, cpu;
  long peakKiB = 0;
};

// Each round runs every program into a fresh output file, the order turning
// by one every round; dirty pages are flushed before every timed run. cp is
// the baseline; dd with the same 256 KiB blocks as celltranspose shows the
// cost of a plain copy through user space, which cp avoids by copying inside
// the kernel.
void Compare(const fs::path& dir, const std::string& label,
             std::uint64_t bytes, int rounds) {
  const fs::path input = dir / "bench-input.bin";
  MakeInput(input, bytes);
  auto outputOf = [&](const std::string& name) {
    return dir / ("bench-" + name + ".bin");
  };
  const std::vector<Contender> contenders = {
      {"celltranspose",
       {CELLTRANSPOSE_EXE, input.string(), outputOf("celltranspose").string()},
       outputOf("celltranspose")},
      {"cp", {"cp", input.string(), outputOf("cp").string()}, outputOf("cp")},
      {"dd",
       {"dd", "if=" + input.string(), "of=" + outputOf("dd").string(),
        "bs=256K", "status=none"},
       outputOf("dd")},
  };
  std::vector<Measured> measured(contenders.size());
  for (int round = -1; round < rounds; ++round) {  // round -1 warms up
    for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
      const std::size_t i =
          (turn + static_cast<std::size_t>(round + 1)) % contenders.size();
      fs::remove(contenders[i].output);
      sync();
      const Sample s = Time(contenders[i].command);
      if (round < 0) continue;
      measured[i].wall.push_back(s.seconds);
      measured[i].cpu.push_back(s.cpuSeconds);
      measured[i].peakKiB = std::max(measured[i].peakKiB, s.peakKiB);
    }
  }
  const Measured& tool = measured[0];  // celltranspose
  std::printf("%s input, %llu bytes:\n", label.c_str(),
              static_cast<unsigned long long>(bytes));
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    const Measured& m = measured[i];
    std::printf("  %-14s wall %8.4f s  cpu %8.4f s  peak memory %6ld KiB",
                contenders[i].name.c_str(), Median(m.wall), Median(m.cpu),
                m.peakKiB);
    if (i > 0) {
      std::printf("   celltranspose / %s: wall %.2f, cpu %.2f",
                  contenders[i].name.c_str(),
                  Median(tool.wall) / Median(m.wall),
                  Median(tool.cpu) / Median(m.cpu));
    }
    std::printf("\n");
    fs::remove(contenders[i].output);
  }
  fs::remove(input);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: celltranspose_bench WORK_DIR [LARGE_MIB [ROUNDS]]\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const std::uint64_t largeMiB = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
  std::printf(
      "medians of %d rounds; wall = elapsed time, cpu = user + system time\n",
      rounds);
  // The small input ends inside a group, so the padded tail is part of it.
  Compare(dir, "small", 64 * 1024 + 600, rounds);
  Compare(dir, "large", largeMiB << 20, rounds);
  return 0;
}
