// Measures instlist against baselines run side by side:
// 1. a list of 1,000 vgi lines whose converter is a trivial program, against
//    a loop that starts the same program with the same arguments directly
//    with posix_spawn: the ratio is instlist's own overhead per line;
// 2. lists of 250,000 to 1,000,000 lines that start nothing: the time per
//    line should stay flat as the list grows;
// 3. long lists that produce no file (1,000,000 nul lines, 1,000,000 lines of
//    an unknown kind, 20,000,000 empty lines) against awk doing the same
//    text work, with each program's peak memory as the system reports it.
//
//   instlist_bench [--rounds N] [--other PATH] [starts] [growth] [lines]
//
// --other adds a second instlist (an earlier build, say) to part 3, run in
// the same rounds, so two builds are compared on equal terms. Without a
// part name all three run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// One finished run of a program.
struct Sample {
  int status = -1;        // exit status, -1 when it did not exit by itself
  double seconds = 0;     // wall clock
  double cpuSeconds = 0;  // user + system time
  long peakKiB = 0;       // largest resident set, as the system counted it
};

// Starts `args` in `dir` with standard output to /dev/null and waits.
Sample Spawn(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  Sample sample;
  const auto start = Clock::now();
  pid_t pid;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return sample;
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  sample.seconds = Seconds(Clock::now() - start);
  sample.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  sample.peakKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) sample.status = WEXITSTATUS(status);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void WriteList(const fs::path& path, const std::string& line, int count) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < count; ++i) out << line << i << ".vgi\n";
}

double TimeInstlist(const fs::path& work) {
  const Sample s = Spawn({INSTLIST_EXE, "list.txt", "out", "snd"}, work);
  if (s.status != 0) std::fprintf(stderr, "instlist exited %d\n", s.status);
  return s.seconds;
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

// The awk programs that do the text work instlist does for lines that
// produce no file. For nul lines: print the console line and write the
// empty entry line with the line's number in hexadecimal to the pointer
// list. For other lines: split off the kind word and look it up among the
// kind words (none matches, so nothing is printed).
const char kAwkNul[] =
    "{ printf \"NULL INSTRUMENT...\\r\\n\"; "
    "printf \"    Quavi_ListEntry 0 ; %X Empty/unused\\r\\n\", NR - 1 "
    "> \"snd/out/awk.68k\" }";
const char kAwkKinds[] =
    "BEGIN { split(\"vgi nul wav qsm pcm tfi qps qfm\", w, \" \"); "
    "for (i in w) kinds[w[i]] } "
    "$1 in kinds { print \"known kind\" }";

struct Contender {
  Contender(std::string n, std::vector<std::string> c)
      : name(std::move(n)), command(std::move(c)) {}
  std::string name;
  std::vector<std::string> command;
  std::vector<double> wall, cpu;
  long peakKiB = 0;
};

// Runs every contender `rounds` times on the list in `work`, the order
// turning by one every round after an untimed warm-up round, and prints
// medians and the ratio of each instlist to awk (the last contender).
void CompareWithAwk(const fs::path& work, const std::string& title,
                    std::vector<Contender> contenders, int rounds) {
  fs::create_directories(work / "snd" / "out");
  for (int round = -1; round < rounds; ++round) {
    for (size_t turn = 0; turn < contenders.size(); ++turn) {
      Contender& c = contenders[(turn + static_cast<size_t>(round + 1)) %
                                contenders.size()];
      const Sample s = Spawn(c.command, work);
      if (s.status != 0) {
        std::fprintf(stderr, "%s exited %d\n", c.name.c_str(), s.status);
        std::exit(1);
      }
      if (round < 0) continue;
      c.wall.push_back(s.seconds);
      c.cpu.push_back(s.cpuSeconds);
      c.peakKiB = std::max(c.peakKiB, s.peakKiB);
    }
  }
  const Contender& awk = contenders.back();
  std::printf("%s\n", title.c_str());
  for (const Contender& c : contenders) {
    std::printf("  %-16s wall %7.3f s  cpu %7.3f s  peak memory %8ld KiB",
                c.name.c_str(), Median(c.wall), Median(c.cpu), c.peakKiB);
    if (&c != &awk) {
      std::printf("   / awk: wall %.2f, cpu %.2f", Median(c.wall) / Median(awk.wall),
                  Median(c.cpu) / Median(awk.cpu));
    }
    std::printf("\n");
  }
}

// Part 3: lists whose lines produce no file.
void CompareLongListsWithAwk(const fs::path& work, const std::string& other,
                             int rounds) {
  fs::create_directories(work);
  struct Case {
    const char* title;
    const char* awkProgram;
    int lines;
    std::string line;
  };
  const Case cases[] = {
      {"1,000,000 nul lines", kAwkNul, 1000000, "nul"},
      // "xyz " and a name of 30 bytes.
      {"1,000,000 lines of an unknown kind, 30-byte name", kAwkKinds, 1000000,
       "xyz unknown_instrument_name_01.xyz"},
      {"20,000,000 empty lines", kAwkKinds, 20000000, ""},
  };
  std::printf("medians of %d rounds; standard output to /dev/null; "
              "cpu = user + system time\n", rounds);
  // The system counts the bench's own pages in a started program's peak
  // until the program replaces them: `true` shows that floor.
  std::printf("peak memory of true, started the same way: %ld KiB\n",
              Spawn({"true"}, work).peakKiB);
  for (const Case& c : cases) {
    {
      std::ofstream out(work / "list.txt", std::ios::binary);
      for (int i = 0; i < c.lines; ++i) out << c.line << '\n';
    }
    std::vector<Contender> contenders;
    contenders.emplace_back("instlist", std::vector<std::string>{INSTLIST_EXE, "list.txt", "out", "snd"});
    if (!other.empty()) {
      contenders.emplace_back("other instlist", std::vector<std::string>{other, "list.txt", "out", "snd"});
    }
    contenders.emplace_back("awk", std::vector<std::string>{"awk", c.awkProgram, "list.txt"});
    CompareWithAwk(work, c.title, contenders, rounds);
  }
  fs::remove(work / "list.txt");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string other;
  std::vector<std::string> parts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--other" && i + 1 < argc) {
      other = fs::absolute(argv[++i]).string();
    } else if (arg == "starts" || arg == "growth" || arg == "lines") {
      parts.push_back(arg);
    } else {
      std::fprintf(stderr,
                   "usage: instlist_bench [--rounds N] [--other PATH] "
                   "[starts] [growth] [lines]\n");
      return 2;
    }
  }
  auto wanted = [&](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  fs::path work = fs::temp_directory_path() / ("instlist-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  if (wanted("starts")) CompareWithDirectLoop(work / "spawn", 1000);
  if (wanted("growth")) CheckLinearGrowth(work / "lines");
  if (wanted("lines")) CompareLongListsWithAwk(work / "awk", other, rounds);
  fs::remove_all(work);
  return 0;
}
