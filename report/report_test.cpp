#include <gtest/gtest.h>

#include "report_page.h"
#include "report_rows.h"
#include "run_state.h"

namespace {

// No source is there to look at.
class NoFiles : public line_judgement::SourceLooks {
 public:
  line_judgement::SourceLook Look(const std::string&) override { return {}; }
};

std::vector<report_rows::ListRow> Rows(const std::vector<std::string>& lines) {
  const RunState state = BuildRunState({"list.txt", "out", "song"});
  NoFiles noFiles;
  std::vector<report_rows::ListRow> rows;
  std::int64_t slot = 0;
  for (const std::string& line : lines) {
    rows.push_back(report_rows::RowOfLine(line, static_cast<std::int64_t>(rows.size()),
                                          slot, false, true, state, &noFiles));
    if (rows.back().slot >= 0) ++slot;
  }
  report_rows::AddLabelWarnings(&rows);
  return rows;
}

TEST(Rows, SlotsCountEveryEntryNulIncludedAndSkipOthers) {
  const auto rows = Rows({"vgi piano.vgi", "", "nul", "mid theme.mid",
                          "WAV kick.wav 8000", "pcm hat.pcm 8000", "qfm organ.qfm"});
  const std::int64_t slots[] = {0, -1, 1, -1, -1, 2, 3};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].lineNumber, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(rows[i].slot, slots[i]) << i;
  }
  EXPECT_EQ(rows[1].skipped, "empty line");
  EXPECT_EQ(rows[3].skipped, "no kind word");
  EXPECT_EQ(rows[4].skipped, "no kind word");
  ASSERT_EQ(rows[4].errors.size(), 1u);
  EXPECT_NE(rows[4].errors[0].find("it resembles wav"), std::string::npos);
  EXPECT_TRUE(rows[3].errors.empty());
  EXPECT_TRUE(rows[2].emptyEntry);
  EXPECT_EQ(rows[0].madeName, "piano.qfm");
  EXPECT_EQ(rows[0].madePath, "song/out/piano.qfm");
  EXPECT_TRUE(rows[0].fm);
  EXPECT_TRUE(rows[5].sample);
  EXPECT_EQ(rows[6].madeName, "organ.qfm");
}

TEST(Rows, WarningsLandOnTheirLines) {
  const auto rows = Rows({"wav kick.wav", "pcm hat.pcm", "pcm hat2.pcm 0 v1",
                          "tfi kick.tfi", "qsm hat;rm.qsm"});
  ASSERT_EQ(rows[0].warnings.size(), 2u);  // no rate, and label given twice
  EXPECT_NE(rows[0].warnings[0].find("sox keeps the sound's own rate"), std::string::npos);
  EXPECT_NE(rows[0].warnings[1].find("list lines 1 and 4: the label \"kick\" is given more than once"),
            std::string::npos);
  EXPECT_EQ(rows[3].warnings, std::vector<std::string>{rows[0].warnings[1]});
  ASSERT_EQ(rows[1].warnings.size(), 1u);
  EXPECT_NE(rows[1].warnings[0].find("write v1"), std::string::npos);
  EXPECT_TRUE(rows[2].warnings.empty());
  // A name make cannot read back, and a label the assembler refuses.
  ASSERT_EQ(rows[4].warnings.size(), 2u);
  EXPECT_NE(rows[4].warnings[0].find("cannot read the name"), std::string::npos);
  EXPECT_NE(rows[4].warnings[1].find("is no symbol name"), std::string::npos);
}

TEST(Page, TextIsEscapedAndEncoded) {
  EXPECT_EQ(report_page::Escaped("<a href=\"x\">&'\n"),
            "&lt;a href=&quot;x&quot;&gt;&amp;&#39;\\n");
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"\xFF\xFE\xFD", "//79"}};
  for (const auto& c : cases) EXPECT_EQ(report_page::Base64(c.in), c.out);
}

TEST(Page, MissingFilesSkippedLinesAndTotalsAreShown) {
  report_page::Page page;
  page.listPath = "song\\list.txt";
  page.outDir = "song\\out";
  page.rows = Rows({"tfi bass.tfi", "pcm hat.pcm 8000", "zzz", "qps fade.qps"});
  page.files.resize(4);
  page.files[0].present = true;
  page.files[0].size = 30;
  page.files[0].hasPreview = true;
  page.files[0].preview = {0, 1000, -1000};
  page.files[1].problem = "missing: instlist has not made it, or failed to";
  page.files[3].present = true;
  page.files[3].size = 12;
  page.files[3].noPreview = "QPS files are not rendered";
  const std::string html = report_page::Html(page);
  EXPECT_NE(html.find("<td class=\"number slot\">0</td>"), std::string::npos);
  EXPECT_NE(html.find("class=\"failure\">missing: instlist has not made it"),
            std::string::npos);
  EXPECT_NE(html.find("no preview: QPS files are not rendered"), std::string::npos);
  EXPECT_NE(html.find("data:audio/wav;base64,UklGR"), std::string::npos);
  EXPECT_NE(html.find("<svg class=\"wave\""), std::string::npos);
  EXPECT_NE(html.find("Bytes of FM instruments</th><td class=\"number\">30<"),
            std::string::npos);
  EXPECT_NE(html.find("Bytes of samples</th><td class=\"number\">0<"), std::string::npos);
  EXPECT_NE(html.find("Bytes of all made files</th><td class=\"number\">42<"),
            std::string::npos);
  EXPECT_NE(html.find("Lines skipped (no kind word)</th><td class=\"number\">1<"),
            std::string::npos);
  EXPECT_NE(html.find("Made files missing</th><td class=\"number\">1<"), std::string::npos);
  // Nothing is fetched from elsewhere.
  EXPECT_EQ(html.find("http"), html.find("http-equiv"));
  EXPECT_EQ(html.find("src=\"h"), std::string::npos);
}

}  // namespace
