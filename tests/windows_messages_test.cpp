// Messages that every program gives alike on Windows, under Wine: a path
// argument that holds a quote mark, as the closing-backslash trap of batch
// files leaves it ("%~dp0song\" out runs together into one argument), is
// refused at once with one line that names the trap and its fix; a missing
// input is worded alike whether the program met it through the C runtime
// or the system's own calls; instlist and instdeps refuse a name that the
// ANSI code page cannot hold (Cyrillic or CJK under code page 1252) with
// one line that says so and what to do, instead of failing on the '?'
// Windows puts in its place; the programs that take any name refuse one
// that holds a lone UTF-16 surrogate.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BuildPath;
using testing_support::ProgramRun;
using testing_support::TempDir;
using Strings = std::vector<std::string>;


struct Program {
  const char* name;
  std::string exe;
  Strings args;  // the quoted-path trap is in args[quoted]
  std::size_t quoted;
};

std::vector<Program> Programs() {
  // The trap as cmd.exe hands it on: "C:\mygame\song\" out song reaches the
  // program as the one argument `C:\mygame\song" out song`.
  const std::string trapped = "snd\" out snd";
  std::vector<Program> programs = {
      {"instlist", INSTLIST_EXE, {"snd\\list.txt", trapped}, 1},
      {"instdeps", INSTDEPS_EXE, {"snd\\list.txt", trapped, "snd", "deps.d"}, 1},
      {"celltranspose", CELLTRANSPOSE_EXE, {trapped, "out.bin"}, 0},
      {"png2cells", PNG2CELLS_EXE, {"--sprites", trapped, "out.bin"}, 1},
      {"cells2png", CELLS2PNG_EXE, {"in.bin", trapped}, 1},
      {"vgi2qfm", VGI2QFM_EXE, {trapped, "out.qfm"}, 0},
      {"tfi2qfm", TFI2QFM_EXE, {"in.tfi", trapped}, 1},
      {"pcm2qsm", PCM2QSM_EXE, {trapped, "out.qsm", "8000"}, 0},
  };
#ifdef INSTPREVIEW_EXE
  programs.push_back({"instpreview", INSTPREVIEW_EXE, {trapped, "out.wav"}, 0});
  programs.push_back(
      {"instreport", INSTREPORT_EXE, {"snd\\list.txt", "out", trapped, "r.html"}, 2});
#endif
  return programs;
}

TEST(QuotedPathArgument, EveryProgramNamesTheTrapAndWritesNothing) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    dir.Write("snd/list.txt", "nul\r\n");
    dir.Write("in.bin", std::string(32, '\0'));
    dir.Write("in.tfi", std::string(42, '\0'));
    const Strings before = dir.Entries();
    const ProgramRun run =
        testing_support::RunIn(dir.path(), BuildPath(program.exe), program.args);
    EXPECT_NE(run.exitStatus, 0);
    const std::string expected = std::string(program.name) + ": " +
                                 program.args[program.quoted] +
                                 ": cannot be a path: it holds a quote mark";
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(\"%~dp0song\\.\")"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(run.out.find("Simple quavi"), std::string::npos) << run.out;
    EXPECT_EQ(dir.Entries(), before) << "the program made or removed a file";
  }
}

std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  wide.resize(static_cast<std::size_t>(size) - 1);
  return wide;
}

// Runs `exe` in `dir` with `args` (no spaces or quote marks) on the wide
// command line, as a console hands a typed name on; returns its exit
// status, standard error in `err`.
int RunWide(const fs::path& dir, const std::string& exe,
            const std::vector<std::wstring>& args, std::string* err) {
  std::wstring line = L"\"" + Wide(exe) + L"\"";
  for (const std::wstring& arg : args) line += L" " + arg;
  const fs::path errPath = dir / "stderr.txt";
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const HANDLE errFile = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (errFile == INVALID_HANDLE_VALUE) return -1;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = errFile;
  startup.hStdOutput = errFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  const std::wstring directory = dir.wstring();
  DWORD status = static_cast<DWORD>(-1);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     directory.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(errFile);
  {
    std::ifstream in(errPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    *err = text.str();
  }
  fs::remove(errPath);
  return static_cast<int>(status);
}

// The programs whose names come from an ANSI list take their arguments in
// that code page too. Under Wine's default code page (1252), neither a
// Cyrillic nor a CJK name can be passed to them: each says so plainly. (The
// other programs take such names: windows_unicode_names_test.cpp.)
TEST(NameOutsideCodePage, InstlistAndInstdepsSayItAndWhatToDo) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases assume code page 1252";
  for (const std::string name : {"Зоя", "東京"}) {
    for (const Program& program : Programs()) {
      if (program.name != std::string("instlist") &&
          program.name != std::string("instdeps")) {
        continue;
      }
      SCOPED_TRACE(std::string(program.name) + " " + name);
      TempDir dir;
      dir.Write("snd/list.txt", "nul\r\n");
      std::vector<std::wstring> args;
      for (const std::string& arg : program.args) args.push_back(Wide(arg));
      args[program.quoted] = Wide(name + ".bin");
      const Strings before = dir.Entries();
      std::string err;
      const int status = RunWide(dir.path(), BuildPath(program.exe), args, &err);
      EXPECT_NE(status, 0);
      const std::string expected = std::string(program.name) + ": ";
      EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
      EXPECT_NE(err.find(".bin: cannot be a path: it holds characters that the "
                         "ANSI code page (1252) cannot hold"),
                std::string::npos)
          << err;
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line: " << err;
      EXPECT_EQ(dir.Entries(), before) << "the program made or removed a file";
    }
  }
}

// A lone UTF-16 surrogate stands for no character and has no UTF-8 form:
// every program that takes names in UTF-8 refuses it by name, the
// surrogate shown as U+FFFD, before it opens anything.
TEST(LoneSurrogate, EveryProgramTakingAnyNameRefusesIt) {
  for (const Program& program : Programs()) {
    if (program.name == std::string("instlist") ||
        program.name == std::string("instdeps")) {
      continue;
    }
    SCOPED_TRACE(program.name);
    TempDir dir;
    dir.Write("snd/list.txt", "nul\r\n");
    dir.Write("in.bin", std::string(32, '\0'));
    dir.Write("in.tfi", std::string(42, '\0'));
    std::vector<std::wstring> args;
    for (const std::string& arg : program.args) args.push_back(Wide(arg));
    args[program.quoted] = L"a\xD800z.bin";
    const Strings before = dir.Entries();
    std::string err;
    const int status = RunWide(dir.path(), BuildPath(program.exe), args, &err);
    EXPECT_NE(status, 0);
    EXPECT_EQ(err, std::string(program.name) +
                       ": a\xEF\xBF\xBDz.bin: cannot be a path: it holds a lone "
                       "UTF-16 surrogate (shown as \xEF\xBF\xBD), which stands for "
                       "no character; rename the file or folder with characters "
                       "only\n");
    EXPECT_EQ(dir.Entries(), before) << "the program made or removed a file";
  }
}

TEST(MissingInput, IsWordedAlikeByEveryProgram) {
  const struct {
    const char* name;
    std::string exe;
    Strings args;
  } cases[] = {
      {"celltranspose", CELLTRANSPOSE_EXE, {"gone.bin", "out.bin"}},
      {"png2cells", PNG2CELLS_EXE, {"gone.png", "out.bin"}},
      {"cells2png", CELLS2PNG_EXE, {"gone.bin", "out.png"}},
      {"vgi2qfm", VGI2QFM_EXE, {"gone.vgi", "out.qfm"}},
      {"pcm2qsm", PCM2QSM_EXE, {"gone.pcm", "out.qsm", "8000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ProgramRun run = testing_support::RunIn(dir.path(), BuildPath(c.exe), c.args);
    EXPECT_NE(run.exitStatus, 0);
    const std::string end = ": No such file or directory\n";
    ASSERT_GE(run.err.size(), end.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
