#include "report_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "messages.h"
#include "preview.h"

namespace report_page {

namespace {

constexpr int kWaveWidth = 240;
constexpr int kWaveHeight = 48;

// The page takes nothing from anywhere but itself: its players and
// pictures are data: URIs, its style and script inline.
constexpr const char* kHead =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
    "'none'; media-src data:; img-src data:; style-src 'unsafe-inline'; "
    "script-src 'unsafe-inline'\">\n"
    "<style>\n"
    "body { font-family: sans-serif; margin: 1em; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { border: 1px solid #bbb; padding: 0.3em 0.5em; vertical-align: top; "
    "text-align: left; }\n"
    "td.number { text-align: right; }\n"
    "tr.skipped { color: #777; }\n"
    ".warning { color: #a05000; }\n"
    ".failure { color: #c00000; font-weight: bold; }\n"
    "svg.wave { display: block; background: #f4f4f4; }\n"
    "svg.wave path { stroke: #2060a0; stroke-width: 1; fill: none; }\n"
    "</style>\n";

// Marks every player with the length the browser found in it, or that it
// cannot be played.
constexpr const char* kScript =
    "<script>\n"
    "for (const audio of document.querySelectorAll('audio')) {\n"
    "  const note = audio.parentElement.querySelector('.decoded');\n"
    "  const found = () => {\n"
    "    audio.dataset.duration = audio.duration.toFixed(3);\n"
    "    note.textContent = audio.duration.toFixed(2) + ' s';\n"
    "  };\n"
    "  const failed = () => {\n"
    "    audio.dataset.error = 'yes';\n"
    "    note.textContent = 'this browser cannot play it';\n"
    "    note.className = 'decoded failure';\n"
    "  };\n"
    "  if (audio.readyState >= 1) found(); else audio.addEventListener("
    "'loadedmetadata', found);\n"
    "  if (audio.error) failed(); else audio.addEventListener('error', failed);\n"
    "}\n"
    "</script>\n";

std::string Cell(const std::string& html, const char* cls = nullptr) {
  return cls == nullptr ? "<td>" + html + "</td>"
                        : std::string("<td class=\"") + cls + "\">" + html + "</td>";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

std::string Span(const char* cls, const std::string& text) {
  return std::string("<div class=\"") + cls + "\">" + Escaped(text) + "</div>";
}

std::string PreviewCell(const MadeFile& file) {
  if (!file.present) return "";
  if (!file.hasPreview) return Span("warning", "no preview: " + file.noPreview);
  const std::string wav = preview::WavFile(file.preview);
  const double seconds = double(file.preview.size()) / preview::kSampleRate;
  return "<audio controls preload=\"auto\" data-expected=\"" + Seconds(seconds) +
         "\" src=\"data:audio/wav;base64," + Base64(wav) +
         "\"></audio><span class=\"decoded\"></span>" + Waveform(file.preview);
}

std::string FileCells(const report_rows::ListRow& row, const MadeFile& file,
                      const std::string& outDir) {
  if (row.madeName.empty()) return Cell("") + Cell("") + Cell("") + Cell("");
  std::string name = "<span title=\"" + Escaped(outDir + "\\" + row.madeName) +
                     "\">" + Escaped(row.madeName) + "</span>";
  if (!file.present) {
    return Cell(name + Span("failure", file.problem), "file") + Cell("") +
           Cell("") + Cell("");
  }
  std::string rate, length;
  if (file.hasSampleHeader) {
    rate = file.rateField == 0
               ? "0 (the driver's default; previewed at " +
                     std::to_string(file.playedRate) + ")"
               : std::to_string(file.rateField);
    length = Seconds(double(file.sampleCount) / file.playedRate);
  }
  return Cell(name, "file") + Cell(std::to_string(file.size), "number") +
         Cell(Escaped(rate), "number") + Cell(length, "number");
}

std::string Row(const report_rows::ListRow& row, const MadeFile& file,
                const std::string& outDir) {
  std::string notes;
  if (!row.skipped.empty()) notes += Span("warning", row.skipped);
  for (const std::string& warning : row.warnings) {
    notes += Span("warning", "warning: " + warning);
  }
  std::string html = row.slot < 0 ? "<tr class=\"skipped\">" : "<tr>";
  html += Cell(std::to_string(row.lineNumber), "number line");
  html += Cell(row.slot < 0 ? "" : std::to_string(row.slot), "number slot");
  html += Cell(Escaped(row.emptyEntry ? "(empty entry)" : row.label), "label");
  html += Cell(Escaped(row.kind), "kind");
  html += Cell(Escaped(row.sourceName));
  html += FileCells(row, file, outDir);
  html += Cell(PreviewCell(file), "preview");
  html += Cell(notes, "notes");
  return html + "</tr>\n";
}

std::string Totals(const Page& page) {
  std::uint64_t fm = 0, samples = 0, whole = 0;
  int skipped = 0, empty = 0, warnings = 0, missing = 0;
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    const report_rows::ListRow& row = page.rows[i];
    const MadeFile& file = page.files[i];
    if (row.slot < 0) {
      ++skipped;
      if (row.skipped == "empty line") ++empty;
    }
    warnings += static_cast<int>(row.warnings.size());
    if (!row.madeName.empty() && !file.present) ++missing;
    if (!file.present) continue;
    whole += file.size;
    if (row.fm) fm += file.size;
    if (row.sample) samples += file.size;
  }
  auto line = [](const char* cls, const std::string& what, const std::string& value) {
    return std::string("<tr class=\"") + cls + "\"><th>" + what +
           "</th><td class=\"number\">" + value + "</td></tr>\n";
  };
  return "<h2>Totals</h2>\n<table class=\"totals\">\n" +
         line("fm", "Bytes of FM instruments", std::to_string(fm)) +
         line("samples", "Bytes of samples", std::to_string(samples)) +
         line("whole", "Bytes of all made files", std::to_string(whole)) +
         line("skipped", "Lines skipped (no kind word)",
              std::to_string(skipped) + (empty > 0 ? " (" + std::to_string(empty) +
                                                         " of them empty)"
                                                   : "")) +
         line("warnings", "Warnings of the list checks", std::to_string(warnings)) +
         line("missing", "Made files missing", std::to_string(missing)) +
         "</table>\n<p>A file is counted once for every line that embeds it.</p>\n";
}

}  // namespace

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : common::Printable(text)) {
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
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) |
              (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

// One vertical stroke per column from the lowest to the highest sample in
// its part of the sound, drawn to the loudest sample: one FM channel is
// quiet beside full scale, and its shape is what counts.
std::string Waveform(const std::vector<std::int16_t>& samples) {
  std::string path;
  const std::size_t count = samples.size();
  int peak = 1;
  for (std::int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
  for (int x = 0; x < kWaveWidth && count > 0; ++x) {
    const std::size_t from = count * x / kWaveWidth;
    const std::size_t to = std::max(from + 1, count * (x + 1) / kWaveWidth);
    int low = 0, high = 0;
    for (std::size_t i = from; i < to && i < count; ++i) {
      low = std::min<int>(low, samples[i]);
      high = std::max<int>(high, samples[i]);
    }
    const int top = kWaveHeight / 2 - high * (kWaveHeight / 2 - 1) / peak;
    const int bottom = kWaveHeight / 2 - low * (kWaveHeight / 2 - 1) / peak;
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) of
    // a literal prepended to a temporary string.
    path += 'M';
    path += std::to_string(x);
    path += ' ';
    path += std::to_string(top);
    path += 'V';
    path += std::to_string(std::max(bottom, top + 1));
  }
  return "<svg class=\"wave\" width=\"" + std::to_string(kWaveWidth) +
         "\" height=\"" + std::to_string(kWaveHeight) +
         "\"><path d=\"" + path +
         "\"/></svg>";
}

std::string Html(const Page& page) {
  std::string html = kHead;
  html += "<title>Instruments of " + Escaped(page.listPath) + "</title>\n</head>\n<body>\n";
  html += "<h1>Instruments of " + Escaped(page.listPath) + "</h1>\n";
  html += "<p>Made files in " + Escaped(page.outDir) + ". A note of an FM "
          "instrument is C4 held for a second; a sample plays at its rate.</p>\n";
  html += "<table class=\"rows\">\n<tr><th>Line</th><th>Slot</th><th>Label</th>"
          "<th>Kind</th><th>Source</th><th>Made file</th><th>Bytes</th>"
          "<th>Rate (Hz)</th><th>Seconds</th><th>Preview</th><th>Notes</th></tr>\n";
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    html += Row(page.rows[i], page.files[i], page.outDir);
  }
  html += "</table>\n" + Totals(page) + kScript + "</body>\n</html>\n";
  return html;
}

}  // namespace report_page
