/*
 * Checks which inputs, made files and refusals come out of single list lines, of several lines
 * gathered into one RunFiles, and of a list that cannot be opened. Most cases judge a line held in
 * memory through Judged and pass the verdict to AddLineFiles, so they need neither a list nor
 * sound files on disk. Expected paths are spelled with backslashes and turned into the platform's
 * form by P.
 */
#include "dependencies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"

namespace dependencies {
namespace {

using Files = std::vector<std::string>;

#ifdef _WIN32
const char kSep = '\\';
#else
const char kSep = '/';
#endif

std::string P(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = kSep;
  }
  return path;
}

// Asks the same platform call as AddLineFiles, so the expected path holds wherever that call
// places the programs.
std::string Tool(const std::string& name) {
  return platform::ProgramFile("tool\\" + name);
}

const RunState kState = BuildRunState({"list.txt", "out", "snd"});

// No source is there to look at.
class NoFiles : public line_judgement::SourceLooks {
 public:
  // A default look for every path keeps the verdicts independent of what the disk holds.
  line_judgement::SourceLook Look(const std::string&) override { return {}; }
};

line_judgement::Verdict Judged(const std::string& line, const RunState& state,
                               std::int64_t lineIndex = 1) {
  NoFiles noFiles;
  return line_judgement::JudgeLine(line, lineIndex, true, state, &noFiles);
}

Files LineFiles(const std::string& line) {
  // A fresh RunFiles for each call: a shared one would drop the programs that an earlier case had
  // already entered.
  RunFiles files;
  AddLineFiles(Judged(line, kState), &files);
  return files.inputs;
}

Files MadeFiles(const std::string& line) {
  RunFiles files;
  AddLineFiles(Judged(line, kState), &files);
  return files.made;
}

TEST(DependenciesTest, EachKindAddsTheSourceItReadsAndTheProgramsItStarts) {
  const std::pair<std::string, Files> cases[] = {
      {"vgi piano.vgi", {P("snd\\piano.vgi"), Tool("vgi2qfm")}},
      {"tfi bass.tfi", {P("snd\\bass.tfi"), Tool("tfi2qfm")}},
      {"wav kick.wav 8000 v1", {P("snd\\kick.wav"), Tool("sox"), Tool("pcm2qsm")}},
      {"pcm hat.pcm 8000", {P("snd\\hat.pcm"), Tool("pcm2qsm")}},
      {"qsm clap.qsm", {P("snd\\clap.qsm")}},
      {"qps fade.qps", {P("snd\\fade.qps")}},
      {"qfm organ.qfm", {P("snd\\organ.qfm")}},
      // The fields as instlist takes them: a quoted name keeps its space, a
      // name that is missing names the base directory's entry "".
      {"wav \"my kick.wav\" 8000", {P("snd\\my kick.wav"), Tool("sox"), Tool("pcm2qsm")}},
      {"vgi", {P("snd\\"), Tool("vgi2qfm")}},
      // Lines that produce nothing add nothing.
      {"nul", {}},
      {"mid theme.mid", {}},
      {"Wav kick.wav 8000", {}},
      {"", {}},
      {" vgi piano.vgi", {}},
  };
  for (const auto& [line, files] : cases) {
    EXPECT_EQ(LineFiles(line), files) << line;
  }
}

// The file each line converts or copies into the output directory, named as
// instlist names it.
TEST(DependenciesTest, EachKindThatProducesAFileAddsIt) {
  const std::pair<std::string, Files> cases[] = {
      {"vgi piano.vgi", {P("snd\\out\\piano.qfm")}},
      {"tfi Bass.TFI", {P("snd\\out\\Bass.qfm")}},
      {"wav \"my kick.wav\" 8000", {P("snd\\out\\my kick.qsm")}},
      {"pcm hat.pcm 8000 v1", {P("snd\\out\\hat.qsm")}},
      {"qsm clap.qsm", {P("snd\\out\\clap.qsm")}},
      {"qps fade.qps", {P("snd\\out\\fade.qps")}},
      {"qfm organ.qfm", {P("snd\\out\\organ.qfm")}},
      {"vgi ab", {P("snd\\out\\ab.qfm")}},
      {"vgi", {P("snd\\out\\.qfm")}},
      {"nul", {}},
      {"mid theme.mid", {}},
      {"", {}},
  };
  for (const auto& [line, made] : cases) {
    EXPECT_EQ(MadeFiles(line), made) << line;
  }
}

TEST(DependenciesTest, EachFileOnceInOrderOfFirstUse) {
  RunFiles files;
  const RunState state = BuildRunState({"l", "o", "s"});
  for (const char* line : {"wav a.wav 8000", "pcm b.pcm 8000", "wav a.wav 11025",
                           "tfi a.tfi", "pcm a.pcm"}) {
    AddLineFiles(Judged(line, state), &files);
  }
  // The third line adds nothing, since a.wav, both its programs and a.qsm are known from the
  // first. The last adds its source a.pcm but no program, as pcm2qsm is known, and no made file,
  // as it would make the same a.qsm. The tfi line makes a.qfm, a different file from a.qsm.
  EXPECT_EQ(files.inputs, (Files{P("s\\a.wav"), Tool("sox"), Tool("pcm2qsm"),
                                 P("s\\b.pcm"), P("s\\a.tfi"), Tool("tfi2qfm"),
                                 P("s\\a.pcm")}));
  EXPECT_EQ(files.made, (Files{P("s\\o\\a.qsm"), P("s\\o\\b.qsm"), P("s\\o\\a.qfm")}));
}

// What fails instlist's run, and a name make or Ninja cannot read back,
// keep the dependency file from being written; warnings do not.
TEST(DependenciesTest, RefusalsAreErrorsAndUnwritableNames) {
  RunFiles files;
  for (const char* line : {"wav a.wav", "tif lead.tfi", "tfi x!=touch.tfi",
                           "qsm a;b.qsm", "vgi ok.vgi"}) {
    AddLineFiles(Judged(line, kState), &files);
  }
  // Five lines give three refusals: "wav a.wav" and "vgi ok.vgi" add none. An assertion that ends
  // the test here keeps the indexing below within the vector.
  ASSERT_EQ(files.refusals.size(), 3u);
  EXPECT_EQ(files.refusals[0].what, "list line 2 (tif): skipped, no kind word");
  EXPECT_TRUE(files.refusals[1].dependencyName);
  EXPECT_NE(files.refusals[2].why.find("';'"), std::string::npos);
}

TEST(DependenciesTest, AListThatCannotBeOpenedIsAnError) {
  const RunState state = BuildRunState({"no such list.txt", "out", "snd"});
  RunFiles files;
  common::Error error;
  NoFiles noFiles;
  EXPECT_FALSE(CollectRunFiles(state, &noFiles, depfile::Reader::kMakeOrNinja, &files,
                               &error));
  // The error carries the list's path as it was given to BuildRunState.
  EXPECT_EQ(error.file, "no such list.txt");
  EXPECT_EQ(error.whatFailed, common::kCannotOpen);
}

}  // namespace
}  // namespace dependencies
