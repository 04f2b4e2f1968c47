// Fuzz target: the report page writer with any text in every field a list,
// a file name or a file's problem can put there.
//
// Field text never changes the page's markup: the page's tags, with their
// attribute values and the text between them left out, are those of the
// same page whose every text is a plain stand-in (one that keeps whether
// the text was empty and whether it was UTF-8, which decide what the page
// says). The page is valid UTF-8 whatever the names' bytes.
//
// Input: byte 0 holds switches (bit 0: the made file is there, bit 1: it
// has a preview, bit 2: the line has a slot, bit 3: another line made the
// file first, bit 4: a sample header, bit 5: a second warning, bit 6: the
// file cannot be read); then the texts, separated by NUL bytes: list path,
// output directory, label, kind, source name, made file name, problem, why
// there is no preview, the cut note, the warnings, the reason the line was
// skipped, the sound's bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "name_text.h"
#include "report_page.h"

namespace {

using fuzz_check::Require;

enum Field {
  kListPath, kOutDir, kLabel, kKind, kSource, kMade, kProblem, kNoPreview,
  kCut, kWarning, kSkipped, kSound, kFieldCount
};

report_page::Page PageOf(std::uint8_t switches, const std::vector<std::string>& text) {
  report_page::Page page;
  page.heading = {text[kListPath], text[kOutDir], text[kCut]};
  report_rows::ListRow row;
  row.lineNumber = 3;
  row.slot = (switches & 4) ? 2 : -1;
  row.label = text[kLabel];
  row.kind = text[kKind];
  row.sourceName = text[kSource];
  row.madeName = text[kMade];
  row.skipped = text[kSkipped];
  row.warnings = {text[kWarning]};
  if (switches & 32) row.warnings.push_back(text[kProblem]);
  row.fm = true;
  report_page::MadeFile file;
  file.present = (switches & 1) != 0;
  file.hasPreview = (switches & 2) != 0;
  file.sameAsLine = (switches & 8) ? 1 : 0;
  file.hasSampleHeader = (switches & 16) != 0;
  file.unreadable = (switches & 64) != 0;
  file.size = text[kSound].size();
  file.seconds = 1.5;
  file.playedRate = 8000;
  file.problem = text[kProblem];
  file.noPreview = text[kNoPreview];
  file.cut = text[kCut];
  file.sound = {text[kSound], "audio/wav", 0.25};
  page.rows = {row, row};
  page.files = {file, file};
  return page;
}

// The tags of `html`, attribute values emptied, text between tags left out.
std::string Markup(const std::string& html) {
  std::string markup;
  bool inTag = false, inValue = false;
  for (char c : html) {
    if (inValue) {
      if (c == '"') {
        inValue = false;
        markup += c;
      }
    } else if (inTag) {
      markup += c;
      if (c == '"') inValue = true;
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
      markup += c;
    }
  }
  return markup;
}

// A stand-in for `text` that keeps what the page's markup may depend on.
std::string StandIn(const std::string& text) {
  if (text.empty()) return "";
  return name_text::ValidUtf8(text) ? "x" : "\xFF";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t switches = data[0];
  std::vector<std::string> text(kFieldCount);
  std::size_t field = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0 && field + 1 < kFieldCount) {
      ++field;
    } else {
      text[field].push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<std::string> plain(kFieldCount);
  for (std::size_t i = 0; i < kFieldCount; ++i) plain[i] = StandIn(text[i]);
  plain[kSound] = text[kSound];  // base64: no text of the page
  const std::string html = report_page::Html(PageOf(switches, text));
  Require(Markup(html) == Markup(report_page::Html(PageOf(switches, plain))),
          "field text changes the page's markup");
  Require(name_text::ValidUtf8(html), "the page is valid UTF-8");
  return 0;
}
