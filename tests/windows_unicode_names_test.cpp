// Black-box tests, under Wine, of names in any characters on the command
// line of every program whose names come only from there: each converts or
// makes a file whose name holds characters that the ANSI code page (1252)
// has not, Cyrillic or CJK, in its input and its output alike, byte for
// byte as it converts a file of a plain name; and a failure names such a
// file legibly on standard error: in the ANSI code page where the line fits
// it (as build logs always held it), else in UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BuildPath;
using testing_support::ProgramRun;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

std::string Example(const std::string& name) {
  return testing_support::ReadFile(BuildPath(EXAMPLES_DIR "/" + name));
}

// A path below `dir` from UTF-8 text, whatever the test's code page.
fs::path Below(const TempDir& dir, const std::string& utf8) {
  return dir.path() / fs::path(std::u8string(utf8.begin(), utf8.end()));
}

void WriteBelow(const TempDir& dir, const std::string& utf8, const std::string& bytes) {
  fs::create_directories(Below(dir, utf8).parent_path());
  testing_support::WriteFile(Below(dir, utf8), bytes);
}

// `text` with every "@" replaced by `stem`.
std::string Named(std::string text, const std::string& stem) {
  for (std::size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + stem.size())) {
    text.replace(at, 1, stem);
  }
  return text;
}

struct Conversion {
  const char* program;
  std::string exe;
  std::map<std::string, std::string> inputs;  // name (with @) to bytes
  Strings args;                               // with @ for the stem
  Strings outputs;                            // with @ for the stem
};

std::vector<Conversion> Conversions() {
  std::string cells;
  for (int i = 0; i < 32 * 20; ++i) cells.push_back(static_cast<char>(i * 7));
  std::vector<Conversion> conversions = {
      {"celltranspose", CELLTRANSPOSE_EXE, {{"@.bin", cells}}, {"@.bin", "@ out.bin"},
       {"@ out.bin"}},
      {"png2cells", PNG2CELLS_EXE, {{"@.png", Example("sprite/sheet.png")}},
       {"--palette-out", "@ palette.bin", "@.png", "@.bin"}, {"@.bin", "@ palette.bin"}},
      {"cells2png", CELLS2PNG_EXE, {{"@.bin", cells}}, {"@.bin", "@.png"}, {"@.png"}},
      {"vgi2qfm", VGI2QFM_EXE, {{"@.vgi", Example("song/piano.vgi")}}, {"@.vgi", "@.qfm"},
       {"@.qfm"}},
      {"tfi2qfm", TFI2QFM_EXE, {{"@.tfi", Example("song/bass.tfi")}}, {"@.tfi", "@.qfm"},
       {"@.qfm"}},
      {"pcm2qsm", PCM2QSM_EXE, {{"@.pcm", Example("song/hat.pcm")}},
       {"@.pcm", "@.qsm", "8000"}, {"@.qsm"}},
  };
#ifdef INSTPREVIEW_EXE
  conversions.push_back({"instpreview", INSTPREVIEW_EXE,
                         {{"@.qfm", Example("song/organ.qfm")}}, {"@.qfm", "@.wav"},
                         {"@.wav"}});
#endif
  return conversions;
}

// The stems: a plain one, whose outputs the others must match, then
// Cyrillic and CJK.
const Strings kStems = {"plain", "\xD0\x97\xD0\xBE\xD1\x8F", "\xE6\x9D\xB1\xE4\xBA\xAC"};

TEST(UnicodeName, EveryProgramConvertsAFileOfSuchAName) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases assume code page 1252";
  for (const Conversion& c : Conversions()) {
    std::map<std::string, std::string> plain;  // output (with @) to bytes
    for (const std::string& stem : kStems) {
      SCOPED_TRACE(std::string(c.program) + " " + stem);
      TempDir dir;
      for (const auto& [name, bytes] : c.inputs) WriteBelow(dir, Named(name, stem), bytes);
      Strings args;
      for (const std::string& arg : c.args) args.push_back(Named(arg, stem));
      const ProgramRun run =
          testing_support::RunInUnicode(dir.path(), BuildPath(c.exe), args);
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(run.err, "");
      for (const std::string& output : c.outputs) {
        const fs::path path = Below(dir, Named(output, stem));
        ASSERT_TRUE(fs::exists(path)) << Named(output, stem) << " was not made";
        const std::string bytes = testing_support::ReadFile(path);
        EXPECT_FALSE(bytes.empty());
        if (stem == kStems[0]) {
          plain[output] = bytes;
        } else {
          EXPECT_EQ(bytes, plain[output]) << "not the bytes of the plain name";
        }
      }
    }
  }
}

#ifdef INSTREPORT_EXE
// instreport takes its list, base directory and page by such names, and
// finds a made file whose name the list gives in the ANSI code page (as
// instlist makes it) inside that directory; the page shows both names in
// their characters, and says that the list's is in the code page.
TEST(UnicodeName, InstreportReadsAndWritesBesideSuchNames) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases assume code page 1252";
  const std::string qsm("\0\0\0\0\0\x02\x80\x80", 8);  // two samples
  for (const std::string& stem : {kStems[1], kStems[2]}) {
    SCOPED_TRACE(stem);
    TempDir dir;
    WriteBelow(dir, stem + "/" + stem + ".txt", "qsm Zo\xEB.qsm\r\n");
    WriteBelow(dir, stem + "/Zo\xC3\xAB.qsm", qsm);
    WriteBelow(dir, stem + "/out/Zo\xC3\xAB.qsm", qsm);
    const ProgramRun run = testing_support::RunInUnicode(
        dir.path(), BuildPath(INSTREPORT_EXE),
        {stem + "\\" + stem + ".txt", "out", stem, stem + ".html"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(fs::exists(Below(dir, stem + ".html")));
    const std::string page = testing_support::ReadFile(Below(dir, stem + ".html"));
    EXPECT_NE(page.find("Instruments of " + stem + "\\" + stem + ".txt"),
              std::string::npos);
    EXPECT_NE(page.find("Zo\xC3\xAB.qsm"), std::string::npos);
    EXPECT_NE(page.find("data:audio/wav;base64,"), std::string::npos)
        << "the made file was not played";
    EXPECT_EQ(page.find("missing:"), std::string::npos);
    // The list's name is in the code page, and its row says so; the names
    // from the command line are UTF-8 inside, and the head of the page
    // has no such note.
    EXPECT_NE(page.find("a name here is not UTF-8: shown as Windows code page 1252"),
              std::string::npos);
    EXPECT_EQ(page.find("name is not UTF-8"), std::string::npos);
  }
}
#endif

// instlist hands the list's names on to the converters it starts in the
// ANSI code page, and the converters, which take names in any characters,
// make the very file the list names: the same bytes as for a plain name.
TEST(UnicodeName, ConvertersMakeTheFilesOfAListsAnsiNames) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases assume code page 1252";
  TempDir dir;
  fs::create_directories(dir.path() / "tool");
  fs::copy_file(BuildPath(VGI2QFM_EXE), dir.path() / "tool" / "vgi2qfm.exe");
  fs::copy_file(BuildPath(PCM2QSM_EXE), dir.path() / "tool" / "pcm2qsm.exe");
  dir.Write("snd/list.txt", "vgi Zo\xEB.vgi\r\npcm h\xE9.pcm 8000\r\n");
  WriteBelow(dir, "snd/Zo\xC3\xAB.vgi", Example("song/piano.vgi"));
  WriteBelow(dir, "snd/h\xC3\xA9.pcm", Example("song/hat.pcm"));
  dir.Write("plain.vgi", Example("song/piano.vgi"));
  dir.Write("plain.pcm", Example("song/hat.pcm"));
  for (const Strings& args : {Strings{"plain.vgi", "plain.qfm"},
                              Strings{"plain.pcm", "plain.qsm", "8000"}}) {
    const std::string exe = args[0] == "plain.vgi" ? VGI2QFM_EXE : PCM2QSM_EXE;
    ASSERT_EQ(testing_support::RunIn(dir.path(), BuildPath(exe), args).exitStatus, 0);
  }
  const ProgramRun run = testing_support::RunIn(
      dir.path(), BuildPath(INSTLIST_EXE), {"snd\\list.txt", "out", "snd"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("tool\\vgi2qfm \"snd\\Zo\xEB.vgi\""), std::string::npos)
      << run.out;
  for (const auto& [made, plain] : {std::pair<std::string, std::string>{
                                        "snd/out/Zo\xC3\xAB.qfm", "plain.qfm"},
                                    {"snd/out/h\xC3\xA9.qsm", "plain.qsm"}}) {
    SCOPED_TRACE(made);
    ASSERT_TRUE(fs::exists(Below(dir, made))) << "not made";
    EXPECT_EQ(testing_support::ReadFile(Below(dir, made)), dir.Read(plain));
  }
}

// A missing input, named in Latin-1 (which code page 1252 has), Cyrillic
// or CJK: one line naming it, in the ANSI code page where it fits.
TEST(UnicodeName, AFailureNamesTheFileLegibly) {
  ASSERT_EQ(GetACP(), 1252u) << "these cases assume code page 1252";
  const struct {
    std::string utf8;
    std::string written;  // the name as standard error (a file) holds it
  } names[] = {
      {"Zo\xC3\xAB", "Zo\xEB"},
      {kStems[1], kStems[1]},
      {kStems[2], kStems[2]},
  };
  for (const Conversion& c : Conversions()) {
    for (const auto& name : names) {
      SCOPED_TRACE(std::string(c.program) + " " + name.utf8);
      TempDir dir;
      Strings args;
      for (const std::string& arg : c.args) args.push_back(Named(arg, name.utf8));
      const std::string input = Named(c.inputs.begin()->first, name.written);
      const ProgramRun run =
          testing_support::RunInUnicode(dir.path(), BuildPath(c.exe), args);
      EXPECT_NE(run.exitStatus, 0);
      EXPECT_EQ(run.err.rfind(std::string(c.program) + ": ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("No such file or directory\n"), std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
      EXPECT_EQ(dir.Entries(), Strings{}) << "the program made a file";
    }
  }
}

}  // namespace
