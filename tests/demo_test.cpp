// End-to-end: the example project converted by instlist with the real sox
// and the bundled converters, its sprite sheet turned into cells by
// png2cells and celltranspose, both assembled with the 68000 GNU assembler
// into a flat binary, and the binary checked byte for byte against the files
// made on the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "label_check.h"
#include "png_file.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunIn;
using testing_support::TempDir;

// The full path of `program` found on PATH, or "" when it is not there.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / program;
    if (fs::is_regular_file(candidate) && access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
  }
  return "";
}

std::string Describe(const ProgramRun& run) {
  return "exit " + std::to_string(run.exitStatus) + "\nstdout:\n" + run.out +
         "\nstderr:\n" + run.err;
}

std::uint32_t BigEndianLong(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  }
  return value;
}

std::string QsmHeader(std::uint16_t rate, std::uint32_t count) {
  std::string header;
  header.push_back(static_cast<char>(rate >> 8));
  header.push_back(static_cast<char>(rate & 0xFF));
  for (int shift = 24; shift >= 0; shift -= 8) {
    header.push_back(static_cast<char>((count >> shift) & 0xFF));
  }
  return header;
}

// The entries of the example list (examples/song/instruments.txt) in list
// order: the file each one embeds, "" for the nul line. The line of unknown
// kind has no entry.
const std::vector<std::string> kEntries = {
    "piano.qfm", "bass.qfm",  "",         "kick.qsm", "snare.qsm",
    "hat.qsm",   "fade.qps",  "clap.qsm", "organ.qfm"};

class ExampleProject : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"sox", "m68k-linux-gnu-as", "m68k-linux-gnu-ld"}) {
      const std::string found = FindOnPath(program);
      if (found.empty()) {
        GTEST_SKIP() << program << " is not installed (Debian packages sox "
                     << "and binutils-m68k-linux-gnu); skipping the "
                     << "end-to-end test";
      }
      tools_[program] = found;
    }
  }

  // Lays out the working directory as scripts/demo does: tool\ with the
  // converters and sox, the example song, and the assembler main file.
  void LayOut() {
    const fs::path tool = dir_.path() / "tool";
    fs::create_directory(tool);
    fs::create_symlink(VGI2QFM_EXE, tool / "vgi2qfm");
    fs::create_symlink(TFI2QFM_EXE, tool / "tfi2qfm");
    fs::create_symlink(PCM2QSM_EXE, tool / "pcm2qsm");
    fs::create_symlink(tools_["sox"], tool / "sox");
    fs::copy(fs::path(EXAMPLES_DIR) / "song", dir_.path() / "song",
             fs::copy_options::recursive);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "main.68k", dir_.path() / "main.68k");
    fs::create_directory(dir_.path() / "sprite");
    fs::copy_file(fs::path(EXAMPLES_DIR) / "sprite/sheet.png",
                  dir_.path() / "sprite/sheet.png");
  }

  // The sprite steps of scripts/demo: the sheet cut into cells sprite by
  // sprite, then each sprite's cells put down its columns.
  void MakeSpriteCells() {
    const ProgramRun cut =
        RunIn(dir_.path(), PNG2CELLS_EXE,
              {"--sprites", "--palette-out", "sprite/palette.bin", "sprite/sheet.png",
               "sprite/cells.bin"});
    ASSERT_EQ(cut.exitStatus, 0) << Describe(cut);
    const ProgramRun transpose = RunIn(dir_.path(), CELLTRANSPOSE_EXE,
                                       {"sprite/cells.bin", "sprite/sprites.bin"});
    ASSERT_EQ(transpose.exitStatus, 0) << Describe(transpose);
  }

  png_file::IndexedPng ReadPicture(const std::string& name) {
    png_file::IndexedPng png;
    std::string why;
    EXPECT_TRUE(png_file::Decode(dir_.Read(name), &png, &why)) << name << ": " << why;
    return png;
  }

  std::string OutFile(const std::string& name) {
    return dir_.Read("song/out/" + name);
  }

  TempDir dir_;
  std::map<std::string, std::string> tools_;
};

// instlist warns of exactly the labels that the assembler refuses, used as
// the pointer list uses them.
TEST_F(ExampleProject, AssemblerRefusesExactlyTheLabelsWarnedOf) {
  const std::string labels[] = {"kick", "h\xC3\xA4t", "a.b$c_1", "_x", "d0",
                                "h\xC3\xA4t;rm", "1st", "a,b", "sub\\a", "a-b", "x+y",
                                "q\"x", "a:b", "(x)"};
  for (const std::string& label : labels) {
    SCOPED_TRACE(label);
    // As the pointer list uses it: in an entry, then as the include's label.
    dir_.Write("label.s", "    dc.l " + label + "\n" + label + ":\n    nop\n");
    const ProgramRun as = RunIn(dir_.path(), tools_["m68k-linux-gnu-as"],
                                {"-o", "label.o", "label.s"});
    const bool warned = !label_check::LabelWarnings({{label, "\"x\"", 0}}).empty();
    EXPECT_EQ(as.exitStatus != 0, warned) << Describe(as);
  }
}

// sox dithers with a fresh random seed unless asked to repeat itself;
// instlist asks it to, so two runs of one list give the same files.
TEST_F(ExampleProject, TwoRunsOfTheListGiveTheSameFiles) {
  LayOut();
  unsetenv("SOX_OPTS");
  std::map<std::string, std::string> first;
  for (int run = 0; run < 2; ++run) {
    const ProgramRun instlist =
        RunIn(dir_.path(), INSTLIST_EXE, {"song\\instruments.txt", "out", "song"});
    ASSERT_EQ(instlist.exitStatus, 0) << Describe(instlist);
    for (const std::string& name : kEntries) {
      if (name.empty()) continue;
      if (run == 0) {
        first[name] = OutFile(name);
      } else {
        EXPECT_EQ(OutFile(name), first[name]) << name;
      }
    }
  }
}

TEST_F(ExampleProject, ConvertsAssemblesAndEmbedsEveryFile) {
  LayOut();
  const ProgramRun instlist =
      RunIn(dir_.path(), INSTLIST_EXE, {"song\\instruments.txt", "out", "song"});
  ASSERT_EQ(instlist.exitStatus, 0) << Describe(instlist);

  // The conversions themselves: rates as the list asks, sources copied.
  const std::string kick = OutFile("kick.qsm");
  const std::string snare = OutFile("snare.qsm");
  ASSERT_GE(kick.size(), 8u);
  ASSERT_GE(snare.size(), 8u);
  EXPECT_EQ(kick.substr(0, 2), std::string(2, '\0')) << "v1: no rate";
  const std::uint32_t kickCount = BigEndianLong(kick, 2);
  EXPECT_GT(kickCount, 0u);
  EXPECT_EQ(kick.size(), 6 + kickCount + kickCount % 2) << "count, even length";
  EXPECT_EQ(snare.substr(0, 2), "\x2B\x11") << "rate 11025";
  // tmp.raw keeps the samples of the last wav line.
  const std::string tmpRaw = dir_.Read("tmp.raw");
  EXPECT_EQ(snare.substr(0, 6 + tmpRaw.size()), QsmHeader(11025, tmpRaw.size()) + tmpRaw);
  const std::string hat = ReadFile(fs::path(EXAMPLES_DIR) / "song/hat.pcm");
  EXPECT_EQ(OutFile("hat.qsm"), QsmHeader(8000, hat.size()) + hat + "\x80");
  for (const char* copied : {"fade.qps", "clap.qsm", "organ.qfm"}) {
    EXPECT_EQ(OutFile(copied), ReadFile(fs::path(EXAMPLES_DIR) / "song" / copied));
  }
  EXPECT_EQ(OutFile("piano.qfm").size(), 30u);
  EXPECT_EQ(OutFile("bass.qfm").size(), 30u);

  ASSERT_NO_FATAL_FAILURE(MakeSpriteCells());

  // The assembler gets the pointer list with '/' for '\'.
  std::string pointerList = OutFile("quavilist.68k");
  for (char& c : pointerList) {
    if (c == '\\') c = '/';
  }
  dir_.Write("quavilist.68k", pointerList);
  const ProgramRun as = RunIn(dir_.path(), tools_["m68k-linux-gnu-as"],
                              {"-M", "-o", "song.o", "main.68k"});
  ASSERT_EQ(as.exitStatus, 0) << Describe(as);
  const ProgramRun ld =
      RunIn(dir_.path(), tools_["m68k-linux-gnu-ld"],
            {"-Ttext=0", "-e", "0", "--oformat", "binary", "-o", "song.bin", "song.o"});
  ASSERT_EQ(ld.exitStatus, 0) << Describe(ld);
  const std::string binary = dir_.Read("song.bin");

  // The entry table, then every embedded file at the address its entry
  // holds, each starting at an even address, with nothing else in between
  // but the one zero byte that evens an odd length.
  const std::size_t tableSize = 4 * (kEntries.size() + 1);
  ASSERT_GE(binary.size(), tableSize);
  std::string expected;
  std::size_t next = tableSize;
  std::string embedded;
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    const std::uint32_t address = BigEndianLong(binary, 4 * i);
    if (kEntries[i].empty()) {
      EXPECT_EQ(address, 0u) << "entry " << i << " (nul)";
      continue;
    }
    const std::string file = OutFile(kEntries[i]);
    EXPECT_EQ(address, next) << "entry " << i << " " << kEntries[i];
    EXPECT_EQ(address % 2, 0u) << kEntries[i];
    EXPECT_EQ(binary.substr(address, file.size()), file) << kEntries[i];
    embedded += file;
    if (file.size() % 2 == 1) embedded.push_back('\0');
    next += file.size() + file.size() % 2;
  }
  EXPECT_EQ(BigEndianLong(binary, 4 * kEntries.size()), 0u) << "end of list";
  EXPECT_EQ(binary.substr(tableSize, next - tableSize), embedded);

  // Then the sprite cells, as celltranspose wrote them, and the sheet's 16
  // colours as colour RAM words 0000 BBB0 GGG0 RRR0 end the binary.
  const std::string sprites = dir_.Read("sprite/sprites.bin");
  EXPECT_EQ(sprites.size(), 2 * 512u) << "two sprites";
  EXPECT_EQ(binary.substr(next, sprites.size()), sprites);
  const png_file::IndexedPng sheet = ReadPicture("sprite/sheet.png");
  ASSERT_EQ(sheet.palette.size(), 16u);
  const std::string words = binary.substr(next + sprites.size());
  ASSERT_EQ(words.size(), 32u);
  for (std::size_t i = 0; i < 16; ++i) {
    const cell_image::Rgb& c = sheet.palette[i];
    const unsigned word = static_cast<std::uint8_t>(words[2 * i]) << 8 |
                          static_cast<std::uint8_t>(words[2 * i + 1]);
    EXPECT_EQ(word, (c.blue / 32u) << 9 | (c.green / 32u) << 5 | (c.red / 32u) << 1)
        << "colour " << i;
  }
  EXPECT_EQ(words.substr(0, 6), std::string("\x02\x00\x00\x00\x0E\xEE", 6))
      << "the sheet's first colours: (16, 20, 40), (8, 8, 12), white";

  // Drawn as sprites, the transposed cells are the sheet again.
  const ProgramRun draw = RunIn(
      dir_.path(), CELLS2PNG_EXE,
      {"--sprites", "sprite/sprites.bin", "whole.png",
       std::to_string(sheet.image.width / 32)});
  ASSERT_EQ(draw.exitStatus, 0) << Describe(draw);
  const png_file::IndexedPng whole = ReadPicture("whole.png");
  EXPECT_EQ(whole.image.width, sheet.image.width);
  EXPECT_EQ(whole.image.height, sheet.image.height);
  EXPECT_EQ(whole.image.pixels, sheet.image.pixels);
}

}  // namespace
