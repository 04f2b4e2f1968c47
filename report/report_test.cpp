/*
 * Tests the report's rows and its page, mostly from small lists written to a temporary directory
 * and read through the real list reader. The row tests check slots, skipped lines, errors and
 * warnings. The page tests join such rows with made file results filled in by hand, so no
 * instrument is rendered, and search the HTML for the exact markup, totals and text expected.
 */
#include <gtest/gtest.h>

#include "list_reader.h"
#include "messages.h"
#include "name_text.h"
#include "report_page.h"
#include "report_rows.h"
#include "run_state.h"
#include "temp_dir.h"

namespace {

// No source is there to look at.
class NoFiles : public line_judgement::SourceLooks {
 public:
  // A default look for whatever source is asked about keeps the verdicts independent of the files
  // on the machine.
  line_judgement::SourceLook Look(const std::string&) override { return {}; }
};

// The rows of a list file that holds `lines`, read as instreport reads it.
std::vector<report_rows::ListRow> Rows(const std::vector<std::string>& lines) {
  // The directory is needed only while the list is read; the returned rows own their strings.
  const testing_support::TempDir dir;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  dir.Write("list.txt", text);
  // The list's path is real, but "song" and "out" only form the made files' paths, which the slot
  // test compares.
  const RunState state = BuildRunState({(dir.path() / "list.txt").string(), "out", "song"});
  NoFiles noFiles;
  std::vector<report_rows::ListRow> rows;
  common::Error error;
  EXPECT_TRUE(report_rows::ReadRows(state, &noFiles, &rows, &error))
      << common::ErrorText(error);
  // One row per line, skipped ones too, lets the tests index rows by the position of the line in
  // their list.
  EXPECT_EQ(rows.size(), lines.size());
  return rows;
}

TEST(Rows, SlotsCountEveryEntryNulIncludedAndSkipOthers) {
  // A line too long for the list is skipped and takes no slot.
  const auto rows = Rows({"vgi piano.vgi", "", "nul", "mid theme.mid",
                          "WAV kick.wav 8000", "pcm hat.pcm 8000", "qfm organ.qfm",
                          "qfm " + std::string(list_reader::kMaxLineBytes, 'x'),
                          "qsm last.qsm"});
  const std::int64_t slots[] = {0, -1, 1, -1, -1, 2, 3, -1, 4};
  // Must stop the test on a mismatch, because the loop below indexes both by the same count.
  ASSERT_EQ(rows.size(), std::size(slots));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].lineNumber, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(rows[i].slot, slots[i]) << i;
  }
  EXPECT_EQ(rows[1].skipped, "empty line");
  EXPECT_EQ(rows[3].skipped, "no kind word");
  EXPECT_EQ(rows[4].skipped, "no kind word");
  // "WAV" is reported as a mistyped kind word, an error, whereas "mid" resembles none and is
  // merely skipped, as the check on row 3 shows.
  ASSERT_EQ(rows[4].errors.size(), 1u);
  EXPECT_NE(rows[4].errors[0].find("it resembles wav"), std::string::npos);
  EXPECT_TRUE(rows[3].errors.empty());
  EXPECT_TRUE(rows[2].emptyEntry);
  EXPECT_EQ(rows[0].madeName, "piano.qfm");
#ifdef _WIN32
  EXPECT_EQ(rows[0].madePath, "song\\out\\piano.qfm");
#else
  EXPECT_EQ(rows[0].madePath, "song/out/piano.qfm");
#endif
  EXPECT_TRUE(rows[0].fm);
  EXPECT_TRUE(rows[5].sample);
  EXPECT_EQ(rows[6].madeName, "organ.qfm");
  EXPECT_NE(rows[7].skipped.find("bytes: skipped"), std::string::npos);
}

TEST(Rows, WarningsLandOnTheirLines) {
  const auto rows = Rows({"wav kick.wav", "pcm hat.pcm", "pcm hat2.pcm 0 v1",
                          "tfi kick.tfi", "qsm hat;rm.qsm"});
  ASSERT_EQ(rows[0].warnings.size(), 2u);  // no rate, and label given twice
  EXPECT_NE(rows[0].warnings[0].find("sox keeps the sound's own rate"), std::string::npos);
  EXPECT_NE(rows[0].warnings[1].find("list lines 1 and 4: the label \"kick\" is given more than once"),
            std::string::npos);
  // The very same text as on row 0: one finding for the label "kick" is copied to both lines that
  // give it.
  EXPECT_EQ(rows[3].warnings, std::vector<std::string>{rows[0].warnings[1]});
  ASSERT_EQ(rows[1].warnings.size(), 1u);
  EXPECT_NE(rows[1].warnings[0].find("write v1"), std::string::npos);
  // A rate of 0 followed by v1 is accepted, while the same kind of line without them warns on row
  // 1.
  EXPECT_TRUE(rows[2].warnings.empty());
  // A name make cannot read back, and a label the assembler refuses.
  ASSERT_EQ(rows[4].warnings.size(), 2u);
  // The order is fixed: warnings from judging the line come first, those about labels are added
  // once the list is read.
  EXPECT_NE(rows[4].warnings[0].find("cannot read the name"), std::string::npos);
  EXPECT_NE(rows[4].warnings[1].find("is no symbol name"), std::string::npos);
}

TEST(Page, TextIsEscapedAndEncoded) {
  EXPECT_EQ(report_page::Escaped("<a href=\"x\">&'\n"),
            "&lt;a href=&quot;x&quot;&gt;&amp;&#39;\\n");
  // One, two and three bytes cover both paddings and none, and "foob" a full group followed by a
  // short one. The last case has bytes above 0x7F, which must not be sign-extended: their 24 bits
  // split into 63, 63, 59 and 61, giving "//79".
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"\xFF\xFE\xFD", "//79"}};
  for (const auto& c : cases) EXPECT_EQ(report_page::Base64(c.in), c.out);
}

TEST(Page, MissingFilesSkippedLinesAndTotalsAreShown) {
  report_page::Page page;
  page.heading = {"song\\list.txt", "song\\out", "How previews are made."};
  page.rows = Rows({"tfi bass.tfi", "pcm hat.pcm 8000", "zzz", "qps fade.qps", "",
                    "  ", "pcm gone.pcm 8000", "pcm bad.pcm 8000"});
  // Rows left at the default have no file present; those of the three skipped lines must still not
  // count as missing.
  page.files.resize(page.rows.size());
  page.files[0].present = true;
  page.files[0].size = 30;
  page.files[0].seconds = 1.25;
  page.files[0].hasPreview = true;
  page.files[0].sound = {"OggS", "audio/ogg", 1.25};
  page.files[0].waveform = report_page::Waveform({0, 1000, -1000});
  page.files[1].present = true;
  page.files[1].size = 12;
  // The page has only eight rows, so 9 refers to none of them; the value just has to reach
  // data-line.
  page.files[1].sameAsLine = 9;
  page.files[3].present = true;
  page.files[3].size = 12;
  page.files[3].noPreview = "QPS files are not rendered";
  page.files[6].problem = "missing: instlist has not made it, or failed to";
  page.files[7].problem = "is a FIFO, not a made file: not opened";
  page.files[7].unreadable = true;
  const std::string html = report_page::Html(page);
  EXPECT_NE(html.find("<tr id=\"line-1\"><td class=\"number line\">1</td>"
                      "<td class=\"number slot\">0</td>"),
            std::string::npos);
  EXPECT_NE(html.find("class=\"failure\">missing: instlist has not made it"),
            std::string::npos);
  EXPECT_NE(html.find("class=\"failure\">is a FIFO, not a made file"), std::string::npos);
  EXPECT_NE(html.find("no preview: QPS files are not rendered"), std::string::npos);
  // The sound waits in a button that makes its player when pressed.
  EXPECT_NE(html.find("<button type=\"button\" class=\"play\" aria-label=\"Play the "
                      "preview of line 1\" data-expected=\"1.250\" "
                      "data-src=\"data:audio/ogg;base64,T2dnUw==\">"),
            std::string::npos);
  EXPECT_EQ(html.find("<audio"), std::string::npos);
  EXPECT_NE(html.find("<div class=\"same\" data-line=\"9\">"), std::string::npos);
  // An FM row says how long its note plays.
  EXPECT_NE(html.find("to silence\">1.250</span>"), std::string::npos);
  EXPECT_NE(html.find("<svg class=\"wave\""), std::string::npos);
  EXPECT_NE(html.find("How previews are made."), std::string::npos);
  // All made files come to 30 + 12 + 12 = 54 bytes: the QPS file counts there but not under
  // samples, and the row that repeats another line's file still counts. Skipped are "zzz", the
  // empty line and the line of two spaces, of which only the zero-byte line is empty.
  const struct {
    const char* what;
    const char* value;
  } totals[] = {{"Bytes of FM instruments", "30"},
                {"Bytes of samples", "12"},
                {"Bytes of all made files", "54"},
                {"Lines skipped (no kind word)", "3 (1 of them empty)"},
                {"Made files missing", "1"},
                {"Made files that cannot be read", "1"}};
  for (const auto& total : totals) {
    EXPECT_NE(html.find(std::string(total.what) + "</th><td class=\"number\">" +
                        total.value + "<"),
              std::string::npos)
        << total.what;
  }
  // Nothing is fetched from elsewhere, and the one script runs by its hash.
  EXPECT_EQ(html.find("http"), html.find("http-equiv"));
  EXPECT_EQ(html.find("src=\"h"), std::string::npos);
  EXPECT_EQ(html.find("script-src 'unsafe-inline'"), std::string::npos);
  const std::string source = report_page::ScriptSource();
  // A SHA-256 hash has 32 bytes, which base64 writes as 11 groups of 4 characters, so 44 with the
  // padding.
  EXPECT_EQ(source.size(), std::string("'sha256-'").size() + 44);
  EXPECT_NE(html.find("script-src " + source + "\">"), std::string::npos);
  // The first and the last match being the same place means there is no second script tag.
  EXPECT_EQ(html.find("<script"), html.rfind("<script"));
}

// Names are shown in the characters the user typed: UTF-8 as it is, any
// other in the legacy code page, and the row says so. (On Windows the rows
// hold the names read in the ANSI code page, the names of the files
// instlist makes; the page still shows what the list holds.)
TEST(Page, NamesThatAreNotUtf8AreDecodedAndSaidSo) {
#ifdef _WIN32
  if (name_text::LegacyCodePage() != "Windows code page 1252") {
    GTEST_SKIP() << "needs the ANSI code page 1252";
  }
#endif
  report_page::Page page;
  page.heading = {"song\\list.txt", "song\\out", ""};
  // Both names spell the same letter, first as the single byte E4 and then as UTF-8. The second
  // has a 2 added so that the two made names differ and can be searched for separately.
  page.rows = Rows({"tfi b\xE4ss.tfi", "tfi b\xC3\xA4ss2.tfi"});
  page.files.resize(2);
  const std::string html = report_page::Html(page);
  // The letter is C3 A4 in UTF-8, so a byte E4 in the page could only be the name copied through
  // undecoded.
  EXPECT_EQ(html.find("\xE4"), std::string::npos);
  EXPECT_NE(html.find(">b\xC3\xA4ss.qfm<"), std::string::npos);
  const std::string note = "a name here is not UTF-8: shown as " +
                           name_text::LegacyCodePage();
  EXPECT_NE(html.find(">b\xC3\xA4ss2.qfm<"), std::string::npos);
  EXPECT_EQ(html.find(note), html.rfind(note));  // on the first row only
  // Also proves that the note is there at all: if it were absent, both searches above would give
  // npos and agree, but npos is not less than the place of the second row.
  EXPECT_LT(html.find(note), html.find("id=\"line-2\""));
}

}  // namespace
