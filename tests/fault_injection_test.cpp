// Fault injection: every program runs on a small scene once per fallible call
// it makes (open, read, write, close, stat, rename, mkdir, unlink, spawn and
// their stdio forms), with exactly that one call failing. The preloaded
// library fault_inject.c does the failing and counts the calls.
//
// What every run must show:
// - it ends by itself, by exit, within the time limit (no signal, no hang);
// - exit 0: the directory tree, standard output and standard error are
//   exactly those of the run without a fault;
// - any other exit: standard error holds "program: ..." lines only, the
//   sources are untouched, every older output holds its older bytes or the
//   fault-free run's (a list that cannot be read leaves the pointer list as
//   it was), and no file is left that neither the scene nor the fault-free
//   run has (a temporary file may stay only when the failed call
//   was the removal itself).
//
// Under the sanitizers the library is preloaded in front of the sanitizer
// runtime; ASAN_OPTIONS=verify_asan_link_order=0 lets the runtime accept
// that. The calls then pass through the library, then the runtime's
// interceptors, then libc.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

// A directory tree: relative path -> what is there ("file:" and the bytes,
// "dir", "link:" and the target, or "other").
using Tree = std::map<std::string, std::string>;

const char kAbsent[] = "(absent)";
const char* const kConverters[] = {"sox", "vgi2qfm", "tfi2qfm", "pcm2qsm"};
constexpr auto kTimeLimit = std::chrono::seconds(30);

struct Scene {
  std::string name = {};     // test name
  std::string program = {};  // the name its error lines start with
  std::string exe = {};
  Strings args = {};
  std::map<std::string, std::string> files = {};  // the scene's files and bytes
  Strings sources = {};       // files the run only reads
  Strings olderOutputs = {};  // files of an earlier run that the run replaces
  bool converters = false;    // tool/ holds the stand-in converter
};

// GoogleTest names a scene by its name in messages.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

struct Outcome {
  bool timedOut = false;
  int exitStatus = -1;  // -1: did not exit by itself
  int signal = 0;       // the signal that ended it, if one did
  std::string out;
  std::string err;
  std::string fault;  // "CALL TARGET" of the failed call, "" when none
  long calls = -1;    // calls counted, -1 when the program did not exit
};

// The stand-in converters log their process ids, which differ from run to
// run: calls.log is compared without them.
std::string WithoutProcessIds(const fs::path& path, const std::string& text) {
  if (path.filename() != "calls.log") return text;
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(start, 4, "PID ") != 0) kept.append(text, start, end - start);
    start = end;
  }
  return kept;
}

std::string Describe(const fs::directory_entry& entry) {
  const fs::file_status status = entry.symlink_status();
  if (fs::is_symlink(status)) return "link:" + fs::read_symlink(entry.path()).string();
  if (fs::is_directory(status)) return "dir";
  if (fs::is_regular_file(status)) {
    return "file:" + WithoutProcessIds(entry.path(), ReadFile(entry.path()));
  }
  return "other";
}

Tree Snapshot(const fs::path& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    tree[entry.path().lexically_relative(root).generic_string()] = Describe(entry);
  }
  return tree;
}

std::string At(const Tree& tree, const std::string& path) {
  const auto found = tree.find(path);
  return found == tree.end() ? kAbsent : found->second;
}

// The paths whose contents differ between two trees.
std::string Differences(const Tree& expected, const Tree& actual) {
  std::set<std::string> paths;
  for (const auto& [path, what] : expected) paths.insert(path);
  for (const auto& [path, what] : actual) paths.insert(path);
  std::string text;
  for (const std::string& path : paths) {
    const std::string want = At(expected, path), got = At(actual, path);
    if (want == got) continue;
    text += " " + path + (want == kAbsent ? " (added)"
                          : got == kAbsent ? " (missing)"
                                           : " (changed)");
  }
  return text;
}

void Populate(const Scene& scene, const fs::path& dir) {
  for (const auto& [path, bytes] : scene.files) {
    fs::create_directories((dir / path).parent_path());
    testing_support::WriteFile(dir / path, bytes);
  }
  if (scene.converters) {
    fs::create_directory(dir / "tool");
    for (const char* name : kConverters) {
      fs::create_symlink(FAKE_CONVERTER_EXE, dir / "tool" / name);
    }
  }
}

// Reads what the library reported: the failed call and the number of calls.
// Paths in the scene directory `dir` are shown relative to it.
void ReadReport(const fs::path& path, const fs::path& dir, Outcome* outcome) {
  if (!fs::exists(path)) return;
  const std::string report = ReadFile(path);
  size_t pos = 0;
  while (pos < report.size()) {
    size_t end = report.find('\n', pos);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("calls ", 0) == 0) {
      outcome->calls = std::atol(line.c_str() + 6);
    } else if (line.rfind("fault ", 0) == 0) {
      outcome->fault = line.substr(line.find(' ', 6) + 1);
      const std::string prefix = dir.string() + "/";
      const size_t at = outcome->fault.find(prefix);
      if (at != std::string::npos) outcome->fault.erase(at, prefix.size());
    }
  }
}

// This process's environment with the library preloaded and told which call
// to fail and where to report. The sanitizer runtime is told to accept the
// library in front of it, and to skip its leak check at exit, which would
// double the time of every run (the other suites check for leaks).
Strings RunEnvironment(long faultAt, const fs::path& reportPath) {
  Strings env;
  std::string asan = "ASAN_OPTIONS=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan = variable + ":";
    } else if (variable.rfind("LD_PRELOAD=", 0) != 0 &&
               variable.rfind("QUAVI_FAULT_", 0) != 0) {
      env.push_back(variable);
    }
  }
  env.push_back(asan + "verify_asan_link_order=0:detect_leaks=0");
  env.push_back(std::string("LD_PRELOAD=") + FAULT_INJECT_LIBRARY);
  env.push_back("QUAVI_FAULT_AT=" + std::to_string(faultAt));
  env.push_back("QUAVI_FAULT_REPORT=" + reportPath.string());
  return env;
}

std::vector<char*> Pointers(Strings& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs the scene's program in `dir` with call `faultAt` failing (0: none),
// in its own process group, standard input from /dev/null, and a time limit
// after which the group is killed.
Outcome RunWithFault(const Scene& scene, const fs::path& dir, long faultAt) {
  TempDir io;  // captured streams and the report live outside `dir`
  const fs::path outPath = io.path() / "stdout", errPath = io.path() / "stderr",
                 reportPath = io.path() / "report";
  Strings args{scene.exe};
  args.insert(args.end(), scene.args.begin(), scene.args.end());
  Strings env = RunEnvironment(faultAt, reportPath);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // SIGCHLD stays blocked here, so the wait below can sleep until it comes;
  // the program starts with no signal blocked.
  sigset_t childSignal, none;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigemptyset(&none);
  sigprocmask(SIG_BLOCK, &childSignal, nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t pid;
  const int error = posix_spawn(&pid, args[0].c_str(), &actions, &attributes,
                                Pointers(args).data(), Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) throw std::runtime_error("cannot start " + args[0]);

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= left.zero()) {
      outcome.timedOut = true;
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    sigtimedwait(&childSignal, nullptr, &wait);  // wakes when a child ends
  }
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = ReadFile(outPath);
  outcome.err = ReadFile(errPath);
  ReadReport(reportPath, dir, &outcome);
  return outcome;
}

// True when every line of `err` starts with "NAME: " for one of `names`, and
// at least one with the first of them.
bool AllErrorLinesFrom(const std::string& err, const Strings& names) {
  bool first = false;
  for (size_t pos = 0; pos < err.size();) {
    const auto from = [&](const std::string& name) {
      return err.compare(pos, name.size() + 2, name + ": ") == 0;
    };
    if (std::none_of(names.begin(), names.end(), from)) return false;
    first = first || from(names.front());
    pos = err.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  return first && err.back() == '\n';
}

// What is wrong with a failing run: error lines that are not the program's
// (nor, for instlist, a converter's it started), touched sources, damaged
// older outputs, stray files.
Strings FailureFaults(const Scene& scene, const Outcome& run, const Tree& before,
                      const Tree& faultFree, const Tree& after) {
  Strings faults;
  Strings reporters{scene.program};
  if (scene.converters) {
    reporters.insert(reporters.end(), std::begin(kConverters), std::end(kConverters));
  }
  if (!AllErrorLinesFrom(run.err, reporters)) {
    faults.push_back("standard error is not one or more \"" + scene.program +
                     ": ...\" lines");
  }
  for (const std::string& source : scene.sources) {
    if (At(after, source) != At(before, source)) faults.push_back(source + " changed");
  }
  for (const std::string& output : scene.olderOutputs) {
    const std::string now = At(after, output);
    if (now != At(before, output) && now != At(faultFree, output)) {
      faults.push_back("older " + output + " lost: neither its older nor its new bytes");
    }
  }
  const bool removalFailed = run.fault.rfind("unlink", 0) == 0 ||
                             run.fault.rfind("remove", 0) == 0;
  for (const auto& [path, what] : after) {
    if (!removalFailed && !before.count(path) && !faultFree.count(path)) {
      faults.push_back(path + " left behind");
    }
  }
  return faults;
}

// What is wrong with one run with call `n` failing.
Strings RunFaults(const Scene& scene, const Outcome& run, const Outcome& clean,
                  const Tree& before, const Tree& faultFree, const Tree& after) {
  if (run.timedOut) return {"did not end within the time limit"};
  if (run.signal != 0) {
    return {"ended by signal " + std::to_string(run.signal) + " (" +
            strsignal(run.signal) + ")"};
  }
  if (run.exitStatus != 0) return FailureFaults(scene, run, before, faultFree, after);
  Strings faults;
  if (run.out != clean.out) faults.push_back("exit 0, but standard output differs");
  if (run.err != clean.err) faults.push_back("exit 0, but standard error: " + run.err);
  const std::string changed = Differences(faultFree, after);
  if (!changed.empty()) faults.push_back("exit 0, but files differ:" + changed);
  return faults;
}

std::string Joined(const Strings& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

class FaultInjection : public testing::TestWithParam<Scene> {};

TEST_P(FaultInjection, EveryFailedCallIsReportedOrHarmless) {
  const Scene& scene = GetParam();
  Tree before, faultFree;
  Outcome clean;
  {
    TempDir dir;
    Populate(scene, dir.path());
    before = Snapshot(dir.path());
    clean = RunWithFault(scene, dir.path(), 0);
    faultFree = Snapshot(dir.path());
  }
  ASSERT_EQ(clean.exitStatus, 0) << clean.err;
  ASSERT_EQ(clean.err, "");
  ASSERT_GT(clean.calls, 0) << "the library counted no call";

  for (long n = 1; n <= clean.calls; ++n) {
    TempDir dir;
    Populate(scene, dir.path());
    const Outcome run = RunWithFault(scene, dir.path(), n);
    const Tree after = Snapshot(dir.path());
    EXPECT_FALSE(run.fault.empty()) << "call " << n << " was not failed";
    const Strings faults = RunFaults(scene, run, clean, before, faultFree, after);
    EXPECT_TRUE(faults.empty()) << scene.program << ", call " << n << " of "
                       << clean.calls << " failed (" << run.fault
                       << "), exit " << run.exitStatus << ": " << Joined(faults)
                       << "\nstandard error:\n" << run.err;
  }
}

std::string Bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
  return bytes;
}

// instlist with the stand-in converters: a list of one line of each way a
// line is handled (converted by two programs through tmp.raw, nothing,
// copied) into a fresh output directory; and a converted and a copied line
// over the outputs of an earlier run.
Scene InstlistScene(const std::string& name, bool earlierRun) {
  Scene scene{name, "instlist", INSTLIST_EXE, {"snd\\list.txt", "out", "snd"}};
  scene.converters = true;
  scene.files = {{"snd/snare.qsm", Bytes(300, 3)}};
  if (earlierRun) {
    scene.files["snd/list.txt"] = "vgi lead.vgi\nqsm snare.qsm\n";
    scene.files["snd/lead.vgi"] = std::string(43, '\0');
    for (const char* older : {"snd/out/lead.qfm", "snd/out/snare.qsm",
                              "snd/out/quavilist.68k"}) {
      scene.files[older] = "older";
      scene.olderOutputs.push_back(older);
    }
  } else {
    scene.files["snd/list.txt"] = "wav kick.wav 8000\nnul\nqsm snare.qsm\n";
    scene.files["snd/kick.wav"] = Bytes(100, 1);
  }
  for (const auto& [path, bytes] : scene.files) {
    if (path.rfind("snd/out/", 0) != 0) scene.sources.push_back(path);
  }
  return scene;
}

Scene ConverterScene(const std::string& program, const std::string& exe,
                     const std::string& input, const std::string& inputBytes,
                     const std::string& output, const Strings& extraArgs = {}) {
  Scene scene{program, program, exe, {input, "out/" + output}};
  scene.args.insert(scene.args.end(), extraArgs.begin(), extraArgs.end());
  scene.files = {{input, inputBytes}, {"out/" + output, "older"}};
  scene.sources = {input};
  scene.olderOutputs = {"out/" + output};
  return scene;
}

// celltranspose writes into its output in place, so only its input counts.
Scene CelltransposeScene() {
  Scene scene{"celltranspose", "celltranspose", CELLTRANSPOSE_EXE, {"in.bin", "out.bin"}};
  // More than two of the program's blocks, and a last incomplete group.
  scene.files = {{"in.bin", Bytes(600 * 1024 + 100, 6)}};
  scene.sources = {"in.bin"};
  return scene;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FaultInjection,
    testing::Values(
        InstlistScene("instlist_fresh", false),
        InstlistScene("instlist_over_earlier_run", true),
        CelltransposeScene(),
        ConverterScene("vgi2qfm", VGI2QFM_EXE, "lead.vgi", std::string(43, '\0'), "lead.qfm"),
        ConverterScene("tfi2qfm", TFI2QFM_EXE, "bass.tfi", std::string(42, '\0'), "bass.qfm"),
        // More than one of the converter's read chunks.
        ConverterScene("pcm2qsm", PCM2QSM_EXE, "hat.pcm", Bytes(100000, 7), "hat.qsm",
                       {"8000"})),
    [](const testing::TestParamInfo<Scene>& info) { return info.param.name; });

}  // namespace
