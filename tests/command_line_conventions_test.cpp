// Black-box test of what every program's command line has in common:
// --help and --version on standard output with status 0, an unknown option
// as one error line, and what a call without arguments gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunIn;
using testing_support::TempDir;

struct Program {
  const char* name;
  const char* path;
  std::string usage;     // the first line of --help
  int unknownStatus;     // for an unknown option
  int noArgumentStatus;  // and for no arguments at all
  bool noArgumentOnStdout;
  std::string noArgumentLine;  // the first line then
  // What the other stream then holds: instlist names the missing arguments.
  std::string noArgumentOther = "";
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {
      {"instlist", INSTLIST_EXE, "usage: instlist LIST OUTDIR BASEDIR", 1, 0, true,
       "Simple quavi instrument list parser v1.1\r",
       "instlist: command line: missing LIST, OUTDIR and BASEDIR (instlist --help "
       "says what they mean)\n"},
      {"instdeps", INSTDEPS_EXE, "usage: instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE",
       2, 2, false, "usage: instdeps [--cmake] LIST OUTDIR BASEDIR DEPFILE"},
      {"vgi2qfm", VGI2QFM_EXE, "usage: vgi2qfm INPUT OUTPUT", 2, 2, false,
       "usage: vgi2qfm INPUT OUTPUT"},
      {"tfi2qfm", TFI2QFM_EXE, "usage: tfi2qfm INPUT OUTPUT", 2, 2, false,
       "usage: tfi2qfm INPUT OUTPUT"},
      {"pcm2qsm", PCM2QSM_EXE, "usage: pcm2qsm INPUT OUTPUT [RATE]", 2, 2, false,
       "usage: pcm2qsm INPUT OUTPUT [RATE]"},
      {"celltranspose", CELLTRANSPOSE_EXE, "usage: celltranspose INPUT OUTPUT", 2, 2,
       false, "usage: celltranspose INPUT OUTPUT"},
  };
#ifdef PNG2CELLS_EXE
  const std::string png2cells =
      "usage: png2cells [--sprites] [--palette-out FILE] IN.png OUT.bin";
  const std::string cells2png =
      "usage: cells2png [--sprites] [--grid] [--grid-colour RRGGBB] [--palette "
      "FILE.png] [--scale N] IN.bin OUT.png [PER_ROW]";
  programs.push_back({"png2cells", PNG2CELLS_EXE, png2cells, 2, 2, false, png2cells});
  programs.push_back({"cells2png", CELLS2PNG_EXE, cells2png, 2, 2, false, cells2png});
#endif
#ifdef INSTPREVIEW_EXE
  const std::string instpreview = "usage: instpreview [OPTION]... IN OUT.wav";
  programs.push_back({"instpreview", INSTPREVIEW_EXE, instpreview, 2, 2, false,
                      instpreview});
#endif
#ifdef INSTREPORT_EXE
  const std::string instreport =
      "usage: instreport [--lfo RATE] LIST OUTDIR BASEDIR REPORT.html";
  programs.push_back({"instreport", INSTREPORT_EXE, instreport, 2, 2, false,
                      instreport});
#endif
  return programs;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The build's declared programs (comma-separated) each have a row above: a
// program added to the build without one would go unchecked.
TEST(EveryProgram, EveryDeclaredProgramHasARow) {
  std::vector<std::string> rows;
  for (const Program& program : Programs()) rows.push_back(program.name);
  const std::string declared = QUAVI_DECLARED_PROGRAMS;
  std::vector<std::string> names;
  for (std::size_t start = 0; start <= declared.size();) {
    const std::size_t end = std::min(declared.find(',', start), declared.size());
    names.push_back(declared.substr(start, end - start));
    start = end + 1;
  }
  std::sort(rows.begin(), rows.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(rows, names);
}

TEST(EveryProgram, HelpVersionUnknownOptionAndNoArguments) {
  for (const Program& program : Programs()) {
    const std::string name = program.name;
    const struct {
      std::vector<std::string> args;
      int status;
      bool onStdout;
      std::string firstLine;
      std::string other = "";  // on the other stream
    } cases[] = {
        {{"--help"}, 0, true, program.usage},
        {{"--version"}, 0, true, name + " (Quavi asset tools) " + QUAVI_VERSION},
        {{"--frobnicate"}, program.unknownStatus, false,
         name + ": --frobnicate: unknown option (" + name + " --help lists the options)"},
        {{}, program.noArgumentStatus, program.noArgumentOnStdout, program.noArgumentLine,
         program.noArgumentOther},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(name + (c.args.empty() ? "" : " " + c.args[0]));
      TempDir dir;
      const ProgramRun run = RunIn(dir.path(), program.path, c.args);
      EXPECT_EQ(run.exitStatus, c.status);
      EXPECT_EQ(FirstLine(c.onStdout ? run.out : run.err), c.firstLine);
      EXPECT_EQ(c.onStdout ? run.err : run.out, c.other);
      // The version and an error are one line; the help ends in the options.
      if (!c.args.empty() && c.args[0] == "--help") {
        EXPECT_NE(run.out.find("\n  --help "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n  --version "), std::string::npos) << run.out;
        // The tool directory is named as the system writes it.
#ifdef _WIN32
        EXPECT_EQ(run.out.find("tool/"), std::string::npos) << run.out;
#else
        EXPECT_EQ(run.out.find("tool\\"), std::string::npos) << run.out;
#endif
      } else if (!c.args.empty()) {
        EXPECT_EQ(c.onStdout ? run.out : run.err, c.firstLine + "\n");
      }
      EXPECT_TRUE(dir.Entries().empty());
    }
  }
}

}  // namespace
