// Black-box tests of instlist that only mean something on Windows: what the
// console receives byte for byte, list lines holding what cmd.exe would act
// on, paths with spaces, and where the converters are looked for.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "driver_file_bytes.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BuildPath;
using testing_support::ProgramRun;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

const char kBanner[] = "Simple quavi instrument list parser v1.1\r\n";

// Paths that the build hands over are Unix paths under Wine, where the
// drive Z: is the Unix root.

// What the echoing stand-in converter prints for one start.
std::string EchoLine(const std::string& name, const Strings& args) {
  std::string line = name + ":";
  for (const std::string& arg : args) line += " [" + arg + "]";
  return line + "\r\n";
}

// The lines of `text` that a started converter printed.
Strings ConverterLines(const std::string& text) {
  Strings lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    for (const char* name : {"sox:", "vgi2qfm:", "tfi2qfm:", "pcm2qsm:"}) {
      if (line.rfind(name, 0) == 0) lines.push_back(line + "\r\n");
    }
    pos = end + 2;
  }
  return lines;
}

// Starts instlist on "snd\list.txt out snd" in `directory`, its three
// standard streams on the inheritable `stream`. Returns its process handle,
// or nullptr when it could not be started.
HANDLE StartInstlistOn(const fs::path& directory, HANDLE stream) {
  const std::string commandLine = "\"" + BuildPath(INSTLIST_EXE) +
                                  "\" snd\\list.txt out snd";
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = stream;
  startup.hStdOutput = stream;
  startup.hStdError = stream;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      directory.string().c_str(), &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

class WindowsInstlistTest : public testing::Test {
 protected:
  // Puts the echoing stand-in under tool\ in `workDir` with every
  // converter's name.
  static void InstallTools(const fs::path& workDir) {
    fs::create_directories(workDir / "tool");
    for (const char* name : {"sox", "vgi2qfm", "tfi2qfm", "pcm2qsm"}) {
      fs::copy_file(BuildPath(ECHO_CONVERTER_EXE),
                    workDir / "tool" / (std::string(name) + ".exe"),
                    fs::copy_options::overwrite_existing);
    }
  }

  TempDir dir;
};

TEST_F(WindowsInstlistTest, ConsoleGetsEachLineOnceWithOneCrLfInStartOrder) {
  InstallTools(dir.path());
  dir.Write("snd/list.txt", "wav Kick.wav 8000\r\nnul\r\n");
  const ProgramRun run = testing_support::RunIn(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Every command line shows before the output of the program it starts.
  EXPECT_EQ(run.out,
            std::string(kBanner) + "snd\r\n" +
                "tool\\sox \"snd\\Kick.wav\" -G -e unsigned -b 8 tmp.raw "
                "channels 1 rate -v 8000\r\n" +
                EchoLine("sox", {"snd\\Kick.wav", "-G", "-e", "unsigned", "-b",
                                 "8", "tmp.raw", "channels", "1", "rate", "-v",
                                 "8000"}) +
                "tool\\pcm2qsm tmp.raw \"snd\\out\\Kick.qsm\" 8000\r\n" +
                EchoLine("pcm2qsm", {"tmp.raw", "snd\\out\\Kick.qsm", "8000"}) +
                "NULL INSTRUMENT...\r\n");
  EXPECT_EQ(dir.Read("snd/out/Kick.qsm"), "pcm2qsm");
}

TEST_F(WindowsInstlistTest, ScratchFileHeldOpenByAnotherProgramStartsNothing) {
  // A virus scanner or an editor holds an earlier run's tmp.raw open and
  // lets others only read it: it cannot be deleted, and pcm2qsm must not
  // convert its samples into out\Kick.qsm.
  InstallTools(dir.path());
  dir.Write("tmp.raw", "earlier samples");
  dir.Write("snd/list.txt", "wav Kick.wav 8000\r\n");
  const HANDLE held = CreateFileW((dir.path() / "tmp.raw").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ProgramRun run = testing_support::RunIn(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
  CloseHandle(held);
  EXPECT_EQ(run.exitStatus, 1);
  // Worded as a held output is.
  EXPECT_EQ(run.err.rfind("instlist: list line 1 (wav): cannot delete tmp.raw, "
                          "nothing started: is in use by another program "
                          "(close it there, then run again)\n", 0),
            0u) << run.err;
  EXPECT_EQ(ConverterLines(run.out), Strings{}) << run.out;
  EXPECT_FALSE(dir.Exists("snd/out/Kick.qsm"));
  EXPECT_EQ(dir.Read("tmp.raw"), "earlier samples");
}

TEST_F(WindowsInstlistTest, NoStandardHandlesAtAllIsNoFailure) {
  // Started detached with no standard handles, as an IDE or a scheduled task
  // may start it: the console lines go nowhere, the work is done, and the
  // exit status tells that it succeeded. The converters are started too.
  InstallTools(dir.path());
  dir.Write("snd/list.txt", "pcm Hat.pcm 8000\r\nqps Fade.qps\r\n");
  dir.Write("snd/Fade.qps", "QPS");
  EXPECT_EQ(testing_support::StartDetachedAndWait(dir.path(), INSTLIST_EXE,
                                                  {"snd\\list.txt", "out", "snd"}),
            0);
  EXPECT_EQ(dir.Read("snd/out/Hat.qsm"), "pcm2qsm");
  EXPECT_EQ(dir.Read("snd/out/Fade.qps"), "QPS");
  EXPECT_NE(dir.Read("snd/out/quavilist.68k").find("   incbin \"snd\\out\\Fade.qps\"\r\n"),
            std::string::npos);
  // A failure is still told by the exit status, with nowhere to write it.
  dir.Write("status-pcm2qsm", "3");
  EXPECT_EQ(testing_support::StartDetachedAndWait(dir.path(), INSTLIST_EXE,
                                                  {"snd\\list.txt", "out", "snd"}),
            1);
}

TEST_F(WindowsInstlistTest, CommandInterpreterSyntaxInAListLineStartsNothing) {
  // Each would start tool\vgi2qfm, redirect into made.txt or expand a
  // variable if the command line went through cmd.exe.
  struct Case {
    std::string name, rate;
  } cases[] = {
      {"x&tool\\vgi2qfm&y.pcm", "8000"},
      {"x|tool\\vgi2qfm.pcm", "8000"},
      {"x>made.txt", "8000"},
      {"q\"&tool\\vgi2qfm&\".pcm", "8000"},
      {"^%PATH%^.pcm", "%PATH%"},
      {"a.pcm", "8000&tool\\vgi2qfm"},
      {"a.pcm", "8000>made.txt"},
      {"a.pcm", "&tool\\vgi2qfm&"},
      {"a.pcm", "8000^&tool\\vgi2qfm"},
      {"trail\\", "8000\\\"&tool\\vgi2qfm"},
  };
  InstallTools(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.rate);
    dir.Write("snd/list.txt", "pcm " + c.name + " " + c.rate + "\n");
    const ProgramRun run = testing_support::RunIn(
        dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
    const std::string stem = c.name.substr(0, c.name.size() - 4);
    EXPECT_EQ(ConverterLines(run.out),
              Strings{EchoLine("pcm2qsm", {"snd\\" + c.name,
                                           "snd\\out\\" + stem + ".qsm", c.rate})})
        << run.out;
    EXPECT_FALSE(dir.Exists("made.txt"));
  }
}

TEST_F(WindowsInstlistTest, ConverterEndedByAnExceptionIsReported) {
  // Statuses of error (0xC...) and warning (0x8...) severity come from an
  // exception; other large ones are the program's own exit status.
  const std::pair<std::string, std::string> cases[] = {
      {"C0000005", "did not finish: ended by exception 0xC0000005"},
      {"80000003", "did not finish: ended by exception 0x80000003"},
      {"FFFFFFFF", "failed: exit status -1"},
  };
  InstallTools(dir.path());
  dir.Write("snd/list.txt", "vgi a.vgi\ntfi b.tfi\n");
  for (const auto& [status, report] : cases) {
    SCOPED_TRACE(status);
    dir.Write("status-vgi2qfm", status);
    const ProgramRun run = testing_support::RunIn(
        dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "instlist: list line 1 (vgi): tool\\vgi2qfm " + report + "\n");
    // The run goes on with the next line.
    EXPECT_EQ(dir.Read("snd/out/b.qfm"), "tfi2qfm");
  }
}

TEST_F(WindowsInstlistTest, PathsWithSpaces) {
  // The current directory, the base directory (absolute, with its drive),
  // the output directory and the list's path all hold spaces.
  const fs::path work = dir.path() / "work dir";
  InstallTools(work);
  dir.Write("work dir/my sounds/list file.txt", "pcm Hat.pcm 8000\nqsm Snare.qsm\n");
  dir.Write("work dir/my sounds/Snare.qsm", testing_support::QsmBytes("QSM"));
  const std::string base = (work / "my sounds").string();
  const std::string out = base + "\\out put";

  const ProgramRun run = testing_support::RunIn(
      work, INSTLIST_EXE, {"my sounds\\list file.txt", "out put", base});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out,
            std::string(kBanner) + base + "\r\n" +
                "tool\\pcm2qsm \"" + base + "\\Hat.pcm\" \"" + out + "\\Hat.qsm\" 8000\r\n" +
                EchoLine("pcm2qsm", {base + "\\Hat.pcm", out + "\\Hat.qsm", "8000"}) +
                "QSM File " + base + "\\Snare.qsm\r\n");
  EXPECT_EQ(dir.Read("work dir/my sounds/out put/Hat.qsm"), "pcm2qsm");
  EXPECT_EQ(dir.Read("work dir/my sounds/out put/Snare.qsm"), testing_support::QsmBytes("QSM"));
  const std::string pointerList =
      dir.Read("work dir/my sounds/out put/quavilist.68k");
  EXPECT_NE(pointerList.find("; Quavi Pointer List for my sounds\\list file.txt :) \r\n"),
            std::string::npos) << pointerList;
  EXPECT_NE(pointerList.find("hat:\r\n   incbin \"" + out + "\\Hat.qsm\"\r\n"),
            std::string::npos) << pointerList;
}

TEST_F(WindowsInstlistTest, CopiedAloneItFindsConvertersInTheCurrentDirectory) {
  // instlist.exe alone in a directory of its own (so it needs no DLL beside
  // it), with a tool\ there that must not be used.
  const fs::path program = dir.path() / "bin" / "instlist.exe";
  fs::create_directories(program.parent_path());
  fs::copy_file(BuildPath(INSTLIST_EXE), program);
  dir.Write("bin/tool/pcm2qsm.exe", "not a program");
  const fs::path work = dir.path() / "work";
  InstallTools(work);
  dir.Write("work/list.txt", "pcm Hat.pcm 8000\n");
  fs::create_directories(work / "snd");

  const ProgramRun run = testing_support::RunIn(work, program.string(),
                                                {"list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ConverterLines(run.out),
            Strings{EchoLine("pcm2qsm", {"snd\\Hat.pcm", "snd\\out\\Hat.qsm", "8000"})})
      << run.out << run.err;
}

// A source or output whose last component Windows keeps for a device is
// refused for its line before anything is opened or started; the other
// lines go on.
TEST_F(WindowsInstlistTest, DeviceNamesInAListLineAreRefused) {
  InstallTools(dir.path());
  dir.Write("snd/list.txt",
            "qsm nul.qsm\npcm nul.x.pcm 8000\nvgi Con.vgi\nqsm Snare.qsm\n");
  dir.Write("snd/Snare.qsm", testing_support::QsmBytes("QSM"));
  const ProgramRun run = testing_support::RunIn(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  const std::string reason =
      " not a file: Windows keeps that name for the device in every folder "
      "and with any extension, so choose another name\n";
  EXPECT_EQ(run.err,
            "instlist: list line 1 (qsm): nothing copied: the source path "
            "snd\\nul.qsm names the device NUL," + reason +
            "instlist: list line 2 (pcm): nothing started: the source path "
            "snd\\nul.x.pcm names the device NUL," + reason +
            "instlist: list line 3 (vgi): nothing started: the source path "
            "snd\\Con.vgi names the device CON," + reason);
  EXPECT_EQ(ConverterLines(run.out), Strings{}) << run.out;
  EXPECT_EQ(dir.Entries(),
            (Strings{"snd/", "snd/Snare.qsm", "snd/list.txt", "snd/out/",
                     "snd/out/Snare.qsm", "snd/out/quavilist.68k", "tool/",
                     "tool/pcm2qsm.exe", "tool/sox.exe", "tool/tfi2qfm.exe",
                     "tool/vgi2qfm.exe"}));
}

// A list or an output directory named after a device is refused before
// anything is opened or made: nothing is read from the device, the earlier
// pointer list stays, and instdeps refuses the same names.
TEST_F(WindowsInstlistTest, ListAndOutputDirectoryNamedAfterADeviceAreRefused) {
  const std::string reason =
      " not a file: Windows keeps that name for the device in every folder "
      "and with any extension, so choose another name\n";
  dir.Write("snd/out/quavilist.68k", "earlier");
  const struct {
    Strings args;
    std::string refused;
  } cases[] = {
      {{"snd\\nul.txt", "out", "snd"}, "snd\\nul.txt: names the device NUL,"},
      {{"aux.txt", "out", "snd"}, "aux.txt: names the device AUX,"},
      {{"snd\\list.txt", "Con", "snd"}, "snd\\Con: names the device CON,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    const ProgramRun run = testing_support::RunIn(dir.path(), INSTLIST_EXE, c.args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, std::string(kBanner) + "snd\r\n");
    EXPECT_EQ(run.err, "instlist: " + c.refused + reason);
    Strings depsArgs = c.args;
    depsArgs.push_back("deps.d");
    const ProgramRun deps = testing_support::RunIn(dir.path(), INSTDEPS_EXE, depsArgs);
    EXPECT_EQ(deps.exitStatus, 1);
    EXPECT_EQ(deps.err, "instdeps: " + c.refused + reason);
  }
  const ProgramRun deps = testing_support::RunIn(
      dir.path(), INSTDEPS_EXE, {"snd\\list.txt", "out", "snd", "nul"});
  EXPECT_EQ(deps.exitStatus, 1);
  EXPECT_EQ(deps.err, "instdeps: nul: names the device NUL," + reason);
  EXPECT_EQ(dir.Entries(), (Strings{"snd/", "snd/out/", "snd/out/quavilist.68k"}));
  EXPECT_EQ(dir.Read("snd/out/quavilist.68k"), "earlier");
}

TEST_F(WindowsInstlistTest, ListThatIsADirectoryIsSaidToBeOne) {
  fs::create_directories(dir.path() / "snd" / "list.txt");
  const ProgramRun run = testing_support::RunIn(
      dir.path(), INSTLIST_EXE, {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "instlist: snd\\list.txt: cannot open: is a directory\n");
}

// A base directory of 240 characters leaves the pointer list and a copied
// file within the 260 characters of a plain Windows path, but not their
// temporary files beside them: those are reached by their long form.
TEST_F(WindowsInstlistTest, LongBaseDirectoryTakesThePointerListAndCopies) {
  std::string base = dir.path().string();
  while (base.size() < 240) {
    base += "\\" + std::string(std::min<std::size_t>(100, 239 - base.size()), 'd');
  }
  ASSERT_EQ(base.size(), 240u);
  fs::create_directories(base);
  dir.Write("list.txt", "qsm Snare.qsm\n");
  {
    std::FILE* file = std::fopen((base + "\\Snare.qsm").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string qsm = testing_support::QsmBytes("QSM");
    std::fwrite(qsm.data(), 1, qsm.size(), file);
    std::fclose(file);
  }
  const ProgramRun run = testing_support::RunIn(dir.path(), INSTLIST_EXE,
                                                {"list.txt", "out", base});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Strings inOut;
  for (const auto& entry : fs::directory_iterator(base + "\\out")) {
    inOut.push_back(entry.path().filename().string());
  }
  std::sort(inOut.begin(), inOut.end());
  EXPECT_EQ(inOut, (Strings{"Snare.qsm", "quavilist.68k"}));
}

// Ctrl+C while a converter runs ends the run with the status that says so,
// and the pointer list's temporary file goes with it. (Wine delivers Ctrl+C
// to every process of a console, not Ctrl+Break or a closed console.)
BOOL WINAPI IgnoreControlEvent(DWORD) { return TRUE; }

TEST_F(WindowsInstlistTest, CtrlCRemovesTheTemporaryFiles) {
  InstallTools(dir.path());
  dir.Write("snd/list.txt", "pcm Hat.pcm 8000\n");
  dir.Write("wait-pcm2qsm", "");
  // A console of this test's own, shared with instlist and its converter;
  // the event goes to all of them, and this test lets it pass.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleCtrlHandler(IgnoreControlEvent, TRUE);
  // Its standard streams go to a file.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE output = CreateFileA((dir.path() / "console.txt").string().c_str(),
                                    GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  const HANDLE instlist = StartInstlistOn(dir.path(), output);
  CloseHandle(output);
  ASSERT_NE(instlist, nullptr) << "instlist could not be started";
  // Wine may take many seconds to start a program on a busy machine.
  for (int i = 0; i < 1200 && !dir.Exists("started-pcm2qsm"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Strings partFiles;
  for (const auto& entry : fs::directory_iterator(dir.path() / "snd" / "out")) {
    partFiles.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(dir.Exists("started-pcm2qsm"));
  EXPECT_EQ(partFiles.size(), 1u) << "the pointer list's temporary file";
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  const DWORD waited = WaitForSingleObject(instlist, 60000);
  // What the run left, seen before the converter is let go: one that gets
  // its Ctrl+C late would otherwise write its output after instlist ended.
  const Strings left = dir.Entries();
  const HANDLE converter = OpenProcess(
      SYNCHRONIZE, FALSE, std::strtoul(dir.Read("started-pcm2qsm").c_str(), nullptr, 10));
  fs::remove(dir.path() / "wait-pcm2qsm");
  if (converter != nullptr) {
    WaitForSingleObject(converter, 60000);
    CloseHandle(converter);
  }
  if (waited != WAIT_OBJECT_0) TerminateProcess(instlist, 1);
  WaitForSingleObject(instlist, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(instlist, &code);
  CloseHandle(instlist);
  FreeConsole();
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "Ctrl+C did not end the run";
  EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  EXPECT_EQ(left, (Strings{"console.txt", "snd/", "snd/list.txt", "snd/out/",
                           "started-pcm2qsm", "tool/", "tool/pcm2qsm.exe",
                           "tool/sox.exe", "tool/tfi2qfm.exe", "tool/vgi2qfm.exe",
                           "wait-pcm2qsm"}));
}

// The checks that the docs' batch files make after instlist and instdeps:
// every distinct "if" line that follows a line starting one of them.
Strings DocsBatchChecks() {
  Strings checks;
  std::string docs = BATCH_DOCS;
  for (std::size_t start = 0; start <= docs.size();) {
    std::size_t end = docs.find('|', start);
    if (end == std::string::npos) end = docs.size();
    std::ifstream doc(BuildPath(docs.substr(start, end - start)));
    EXPECT_TRUE(doc) << docs.substr(start, end - start);
    std::string line, before;
    while (std::getline(doc, line)) {
      const std::size_t text = line.find_first_not_of(' ');
      line = text == std::string::npos ? "" : line.substr(text);
      const bool starts = before.rfind("instlist.exe song", 0) == 0 ||
                          before.rfind("instdeps.exe song", 0) == 0;
      if (starts && line.rfind("if ", 0) == 0 &&
          std::find(checks.begin(), checks.end(), line) == checks.end()) {
        checks.push_back(line);
      }
      before = line;
    }
    start = end + 1;
  }
  return checks;
}

// A batch file in the docs' form stops on every status but 0: an
// interrupted run (0xC000013A, negative as an errorlevel), a crash (an
// access violation) and a failure. The instlist it starts is the echoing
// stand-in, which exits with the status chosen for it.
TEST_F(WindowsInstlistTest, DocsBatchFileStopsOnAnInterruptedOrCrashedRun) {
  const Strings checks = DocsBatchChecks();
  ASSERT_FALSE(checks.empty());
  fs::copy_file(BuildPath(ECHO_CONVERTER_EXE), dir.path() / "instlist.exe");
  char system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  const std::string cmd = std::string(system) + "\\cmd.exe";
  const std::pair<const char*, bool> statuses[] = {
      {"C000013A", true}, {"C0000005", true}, {"1", true}, {"0", false}};
  for (const std::string& check : checks) {
    dir.Write("build.bat", "@echo off\r\ninstlist.exe song\\instruments.txt out song\r\n" +
                               check + "\r\necho built> built.txt\r\n");
    for (const auto& [status, stops] : statuses) {
      SCOPED_TRACE(check + " after status " + status);
      dir.Write("status-instlist", status);
      fs::remove(dir.path() / "built.txt");
      const ProgramRun run = testing_support::RunIn(dir.path(), cmd, {"/c", "build.bat"});
      EXPECT_EQ(dir.Exists("built.txt"), !stops) << run.out << run.err;
      EXPECT_EQ(run.exitStatus != 0, stops) << run.exitStatus;
    }
  }
}

// In a console window a name beyond ASCII shows as the user's character,
// on standard output and standard error alike, read back from the screen
// of the console instlist writes to. (The console shows bytes in the OEM
// code page, where 0xEB of code page 1252's "ë" is another character.)
// Where the console has no screen to read (Wine without a display), the
// conversion is tested by itself (common/console_text_test.cpp).
TEST_F(WindowsInstlistTest, ConsoleWindowShowsNamesInTheUsersCharacters) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the ANSI code page 1252";
  dir.Write("snd/list.txt", "qsm Zo\xEB.qsm\r\n");
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) {
    // Wine without a display gives a console no screen to read back.
    CloseHandle(screen);
    FreeConsole();
    GTEST_SKIP() << "this console has no screen to read back";
  }
  const HANDLE instlist = StartInstlistOn(dir.path(), screen);
  ASSERT_NE(instlist, nullptr) << "instlist could not be started";
  EXPECT_EQ(WaitForSingleObject(instlist, 60000), WAIT_OBJECT_0);
  CloseHandle(instlist);
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info)) << GetLastError();
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * (info.dwCursorPosition.Y + 1);
  std::wstring shown(cells, L' ');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), cells, {0, 0}, &read))
      << GetLastError();
  shown.resize(read);
  CloseHandle(screen);
  FreeConsole();
  std::string screenText;  // for a failure: other characters as \u{code}
  for (wchar_t c : shown) {
    screenText += c < 0x80 ? std::string(1, static_cast<char>(c))
                           : "\\u{" + std::to_string(static_cast<unsigned>(c)) + "}";
  }
  EXPECT_NE(shown.find(L"QSM File snd\\Zo\u00EB.qsm"), std::wstring::npos) << screenText;
  EXPECT_NE(shown.find(L"cannot copy snd\\Zo\u00EB.qsm to snd\\out\\Zo\u00EB.qsm"),
            std::wstring::npos) << screenText;
}

}  // namespace
