/*
 * Builds the report as one self-contained HTML page. Head opens the document and the table of
 * rows, Row adds one line of it, and Tail closes the table and writes the totals and the script,
 * so the pieces must be joined in that order. Html does this for a page held whole, while a caller
 * may also write the pieces one by one and feed Totals itself. Text from the list passes through
 * Escaped on its way into the markup; sounds go in as Base64 data.
 */
#include "report_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "messages.h"
#include "name_text.h"
#include "page_script.h"

namespace report_page {

namespace {

constexpr int kWaveWidth = 240;
constexpr int kWaveHeight = 48;

// The page takes nothing from anywhere but itself: its players and
// pictures are data: URIs, its style inline, and its one script runs by
// its hash (ScriptSource), so no other script could.
std::string HeadStart() {
  // The head is left open here, since Head still adds the title and closes it.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
         "'none'; media-src data:; img-src data:; style-src 'unsafe-inline'; "
         "script-src " + ScriptSource() + "\">\n"
         "<style>\n"
         "body { font-family: sans-serif; margin: 1em; }\n"
         "table.rows { border-collapse: collapse; width: 100%; font-size: 90%; }\n"
         "table.totals { border-collapse: collapse; }\n"
         "th, td { border: 1px solid #bbb; padding: 0.3em 0.4em; "
         "vertical-align: top; text-align: left; }\n"
         "td.label, td.name, td.file, td.notes { overflow-wrap: anywhere; }\n"
         "td.notes { min-width: 10em; }\n"
         "td.number { text-align: right; white-space: nowrap; }\n"
         "td.number .note { white-space: normal; text-align: left; }\n"
         "td.preview { white-space: nowrap; }\n"
         "audio, button.play { width: 200px; height: 32px; vertical-align: middle; }\n"
         ".decoded { white-space: nowrap; margin-left: 0.3em; }\n"
         "tr.skipped { color: #777; }\n"
         ".warning { color: #a05000; }\n"
         ".failure { color: #c00000; font-weight: bold; }\n"
         ".note { color: #555; font-size: 90%; white-space: normal; }\n"
         "svg.wave { display: block; background: #f4f4f4; }\n"
         "svg.wave path { stroke: #2060a0; stroke-width: 1; fill: none; }\n"
         "</style>\n";
}

// `html` goes in as it is, so text must have been through Escaped before it gets here.
std::string Cell(const std::string& html, const char* cls = nullptr) {
  return cls == nullptr ? "<td>" + html + "</td>"
                        : std::string("<td class=\"") + cls + "\">" + html + "</td>";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// One block of text of its own line in a cell.
std::string Block(const char* cls, const std::string& text) {
  return std::string("<div class=\"") + cls + "\">" + Escaped(text) + "</div>";
}

// A button that holds the sound; the page's script makes its player when it
// is first pressed. An audio element for each of a table's hundreds of
// sounds, even one that loads nothing, costs the page more to open than its
// bytes. The Seconds column states each length.
std::string PlayButton(const audio_encoding::Encoded& sound, const std::string& line) {
  return "<button type=\"button\" class=\"play\" aria-label=\"Play the preview of line " +
         line + "\" data-expected=\"" + Seconds(sound.seconds) + "\" data-src=\"data:" +
         sound.mediaType + ";base64," + Base64(sound.bytes) +
         "\"><span aria-hidden=\"true\">\xE2\x96\xB6</span> Play</button>";
}

// A repeated file is tested for before hasPreview, because such a row is not rendered itself and
// would otherwise be reported as having no preview.
std::string PreviewCell(const MadeFile& file, const std::string& line) {
  if (!file.present) return "";
  if (file.sameAsLine > 0) {
    // The script puts a copy of that line's play button here, if it has one.
    const std::string first = std::to_string(file.sameAsLine);
    return "<div class=\"same\" data-line=\"" + first +
           "\"><span class=\"decoded\"></span>" +
           Block("note", "the same file as line " + first) + "</div>";
  }
  if (!file.hasPreview) return Block("warning", "no preview: " + file.noPreview);
  std::string html = PlayButton(file.sound, line) + "<span class=\"decoded\"></span>" +
                     file.waveform;
  if (!file.cut.empty()) html += Block("note", file.cut);
  return html;
}

// Each way out returns exactly four cells, for the columns Made file, Bytes, Rate and Seconds; one
// fewer would shift the preview and notes under the wrong headings.
std::string FileCells(const report_rows::ListRow& row, const MadeFile& file,
                      const std::string& outDir) {
  if (row.madeName.empty()) return Cell("") + Cell("") + Cell("") + Cell("");
  const std::string madeName = name_text::ListNameText(row.madeName);
  std::string name = "<span title=\"" + Escaped(outDir + "\\" + madeName) +
                     "\">" + Escaped(madeName) + "</span>";
  if (!file.present) {
    return Cell(name + Block("failure", file.problem), "file") + Cell("") +
           Cell("") + Cell("");
  }
  std::string rate, length;
  // A rate of 0 is shown as the file has it, with the rate really used in a note beside it.
  if (file.hasSampleHeader) {
    rate = std::to_string(file.rateField);
    if (file.rateField == 0) {
      rate += Block("note", "the driver's default; previewed at " +
                                std::to_string(file.playedRate));
    }
  }
  // A length of zero leaves the cell blank rather than showing 0.000.
  if (file.seconds > 0) length = Seconds(file.seconds);
  if (row.fm && !length.empty()) {
    length = "<span title=\"the note of the preview, from key-on to silence\">" +
             length + "</span>";
  }
  return Cell(name, "file") + Cell(std::to_string(file.size), "number") +
         Cell(rate, "number") + Cell(length, "number");
}

// A note that the row's names are not UTF-8, and how they are shown.
std::string EncodingNote(const report_rows::ListRow& row) {
  // One note covers the row, so the first such name ends the search.
  for (const std::string* name : {&row.sourceName, &row.madeName, &row.label}) {
    if (name_text::ListNameInLegacyCodePage(*name)) {
      return Block("note", "a name here is not UTF-8: shown as " +
                               name_text::LegacyCodePage());
    }
  }
  return "";
}

}  // namespace

// Counts one row. It must be called once for each row written, with the same file, or the totals
// will not match the table. Sizes are added per row: a file of 100 bytes named by three rows adds
// 300.
void Totals::Add(const report_rows::ListRow& row, const MadeFile& file) {
  if (row.slot < 0) {
    ++skipped;
    if (row.emptyLine) ++empty;
  }
  errors += static_cast<int>(row.errors.size());
  warnings += static_cast<int>(row.warnings.size());
  if (!row.madeName.empty() && !file.present) {
    // The conditional chooses which counter is incremented, so a named file that is not present
    // falls under one heading only.
    ++(file.unreadable ? unreadable : missing);
  }
  if (!file.present) return;
  allBytes += file.size;
  if (row.fm) fmBytes += file.size;
  if (row.sample) sampleBytes += file.size;
}

// Leaves the body and the table open for the rows. The eleven headings here fix the number and
// order of the cells that Row must produce.
std::string Head(const Heading& heading) {
  std::string html = HeadStart();
  html += "<title>Instruments of " + Escaped(heading.listPath) +
          "</title>\n</head>\n<body>\n";
  html += "<h1>Instruments of " + Escaped(heading.listPath) + "</h1>\n";
  html += "<p>Made files in " + Escaped(heading.outDir) + ". " +
          Escaped(heading.previewLimits) + "</p>\n";
  // Tests the raw names, because Escaped has already turned the ones shown above into UTF-8.
  if (!name_text::ValidUtf8(heading.listPath) ||
      !name_text::ValidUtf8(heading.outDir)) {
    html += "<p class=\"note\">The list's or the output directory's name is "
            "not UTF-8: shown as " + Escaped(name_text::LegacyCodePage()) +
            ".</p>\n";
  }
  html += "<table class=\"rows\">\n<tr><th>Line</th><th>Slot</th><th>Label</th>"
          "<th>Kind</th><th>Source</th><th>Made file</th><th>Bytes</th>"
          "<th>Rate (Hz)</th><th>Seconds</th><th>Preview</th><th>Notes</th></tr>\n";
  return html;
}

// The four cells of FileCells stand between the source name and the preview. The notes are
// gathered first but written last, to match the order of the headings.
std::string Row(const report_rows::ListRow& row, const MadeFile& file,
                const std::string& outDir) {
  std::string notes;
  // The reason for skipping is shown only when there are no errors, which then stand in the notes
  // instead.
  if (!row.skipped.empty() && row.errors.empty()) {
    notes += Block("warning", row.skipped);
  }
  for (const std::string& error : row.errors) {
    notes += Block("failure", "error: " + error);
  }
  for (const std::string& warning : row.warnings) {
    notes += Block("warning", "warning: " + warning);
  }
  if (!file.lfoNote.empty()) notes += Block("warning", "warning: " + file.lfoNote);
  notes += EncodingNote(row);
  const std::string line = std::to_string(row.lineNumber);
  // The id carries the same line number that PreviewCell writes into data-line for a repeated
  // file, so a change to one form needs a look at the other and at the script.
  std::string html = "<tr id=\"line-" + line + "\"" +
                     (row.slot < 0 ? " class=\"skipped\">" : ">");
  html += Cell(line, "number line");
  html += Cell(row.slot < 0 ? "" : std::to_string(row.slot), "number slot");
  html += Cell(Escaped(row.emptyEntry ? "(empty entry)"
                                     : name_text::ListNameText(row.label)),
               "label");
  html += Cell(Escaped(row.kind), "kind");
  html += Cell(Escaped(name_text::ListNameText(row.sourceName)), "name");
  html += FileCells(row, file, outDir);
  html += Cell(PreviewCell(file, line), "preview");
  html += Cell(notes, "notes");
  return html + "</tr>\n";
}

std::string Tail(const Totals& totals) {
  auto line = [](const char* cls, const std::string& what, const std::string& value) {
    return std::string("<tr class=\"") + cls + "\"><th>" + what +
           "</th><td class=\"number\">" + value + "</td></tr>\n";
  };
  // Empty lines are part of the skipped ones, not added to them: 5 skipped with 2 empty reads "5
  // (2 of them empty)".
  const std::string skipped =
      std::to_string(totals.skipped) +
      (totals.empty > 0 ? " (" + std::to_string(totals.empty) + " of them empty)"
                        : "");
  // The script is written unescaped and with nothing between it and its tags: the page's policy
  // admits it by the hash of its exact text, so even one added newline would keep it from running.
  return "</table>\n<h2>Totals</h2>\n<table class=\"totals\">\n" +
         line("fm", "Bytes of FM instruments", std::to_string(totals.fmBytes)) +
         line("samples", "Bytes of samples", std::to_string(totals.sampleBytes)) +
         line("whole", "Bytes of all made files", std::to_string(totals.allBytes)) +
         line("skipped", "Lines skipped (no kind word)", skipped) +
         line("errors", "Errors of the list checks (instlist's run fails)",
              std::to_string(totals.errors)) +
         line("warnings", "Warnings of the list checks",
              std::to_string(totals.warnings)) +
         line("missing", "Made files missing", std::to_string(totals.missing)) +
         line("unreadable", "Made files that cannot be read",
              std::to_string(totals.unreadable)) +
         "</table>\n<p>A file is counted once for every line that embeds it.</p>\n"
         "<script>" + kScript + "</script>\n</body>\n</html>\n";
}

// Rows and files are matched by index, so page.files must hold at least as many entries as
// page.rows.
std::string Html(const Page& page) {
  std::string html = Head(page.heading);
  Totals totals;
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    html += Row(page.rows[i], page.files[i], page.heading.outDir);
    totals.Add(page.rows[i], page.files[i]);
  }
  return html + Tail(totals);
}

// The text is made UTF-8 and printable first and marked up last, in a single pass, so the
// ampersand of an entity is not escaped again. Both kinds of quote are replaced because the
// results also stand inside attributes. The bytes of longer UTF-8 characters are all 0x80 or above
// and pass through unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : common::Printable(name_text::Utf8Text(text))) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four digits for each group of three bytes, a started one included: 4 bytes give (4 + 2) / 3 *
  // 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // A short last group is filled with zero bits, so the digits below always come from 24 bits.
      group = (group << 8) |
              (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 digits and the rest is padding: the single byte 0x41 gives the group
      // 0x410000, digits 16 and 16, and so "QQ==".
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

std::string ScriptSource() {
  std::string digest;
  // Takes the hex digits in pairs. sizeof counts the terminating zero, so 64 digits give 65 and
  // the last pair starts at 62; this works only while kScriptSha256 is an array, not a pointer.
  for (std::size_t i = 0; i + 1 < sizeof kScriptSha256; i += 2) {
    digest.push_back(static_cast<char>(
        std::strtoul(std::string(kScriptSha256 + i, 2).c_str(), nullptr, 16)));
  }
  // The policy wants the digest's raw bytes in Base64, not its hex digits, and the single quotes
  // are part of the source expression.
  return "'sha256-" + Base64(digest) + "'";
}

// One vertical stroke per column from the lowest to the highest sample in
// its part of the sound, drawn to the loudest sample: one FM channel is
// quiet beside full scale, and its shape is what counts.
std::string Waveform(const std::vector<std::int16_t>& samples) {
  std::string path;
  const std::size_t count = samples.size();
  // Starting from 1 keeps the divisions below defined when every sample is zero.
  int peak = 1;
  for (std::int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
  for (int x = 0; x < kWaveWidth && count > 0; ++x) {
    const std::size_t from = count * x / kWaveWidth;
    // Gives each column at least one sample when the sound has fewer than 240: with 100 samples,
    // columns 0, 1 and 2 all draw sample 0.
    const std::size_t to = std::max(from + 1, count * (x + 1) / kWaveWidth);
    // Both start at zero, so a stroke always reaches the centre line, even where all its samples
    // lie on one side.
    int low = 0, high = 0;
    for (std::size_t i = from; i < to && i < count; ++i) {
      low = std::min<int>(low, samples[i]);
      high = std::max<int>(high, samples[i]);
    }
    // y grows downwards from the centre at 24. The loudest sample is scaled to 23, so strokes stay
    // between 1 and 47, one pixel inside the picture.
    const int top = kWaveHeight / 2 - high * (kWaveHeight / 2 - 1) / peak;
    const int bottom = kWaveHeight / 2 - low * (kWaveHeight / 2 - 1) / peak;
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) of
    // a literal prepended to a temporary string.
    path += 'M';
    path += std::to_string(x);
    path += ' ';
    path += std::to_string(top);
    path += 'V';
    // A silent column has top and bottom both at 24; ending at 25 gives it a visible length.
    path += std::to_string(std::max(bottom, top + 1));
  }
  return "<svg class=\"wave\" width=\"" + std::to_string(kWaveWidth) +
         "\" height=\"" + std::to_string(kWaveHeight) +
         "\"><path d=\"" + path +
         "\"/></svg>";
}

}  // namespace report_page
