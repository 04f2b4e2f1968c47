/*
 * Turns one list row into what the page tells of its made file: whether it is there, its size, and
 * a sound with a waveform or the reason there is none. Examine goes from the cheapest check to the
 * dearest and returns at the first obstacle; the file's start then decides between PreviewSample
 * and PreviewFm. A file that cannot be read ends in `problem` through Unreadable, while one that
 * was read but has no preview explains itself in `noPreview`. PreviewLimits words the same limits
 * for the page's heading.
 */
#include "made_file.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "audio_encoding.h"
#include "driver_file.h"
#include "file_io.h"
#include "kinds.h"
#include "messages.h"
#include "sample.h"
#include "stream_path.h"

namespace made_file {

namespace {

namespace fs = std::filesystem;

// What a file that is there but is no regular file is.
std::string SpecialKind(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return "no regular file";
  }
}

// Reads the first `count` bytes of the file at `path` through the file
// layer. False with the reason in `why` when it cannot be opened or read,
// or ends before them.
bool ReadStart(const std::string& path, std::uint64_t count, std::string* bytes,
               std::string* why) {
  common::File file;
  std::uint64_t size = 0;
  std::string reason;
  if (!common::OpenForReading(path, &file, &size, &reason)) {
    *why = std::string(common::kCannotOpen) + ": " + reason;
    return false;
  }
  // Sized in full first, so the loop can fill it in place; a count of 0 skips the loop and
  // succeeds.
  bytes->assign(static_cast<std::size_t>(count), '\0');
  auto* buffer = reinterpret_cast<unsigned char*>(bytes->data());
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes->size();) {
    std::size_t got = 0;
    // One call may deliver fewer bytes than asked, so each pass continues at `done`. Getting none
    // before the end means the file shrank after its size was taken.
    if (!common::ReadSome(file, buffer + done, bytes->size() - done, &got, &reason)) {
      *why = std::string(common::kCannotRead) + ": " + reason;
      ok = false;
    } else if (got == 0) {
      *why = std::string(common::kCannotRead) + ": it became shorter while it was read";
      ok = false;
    }
    done += got;
  }
  std::string ignored;  // closing a read-only file loses nothing
  common::Close(&file, &ignored);
  return ok;
}

// Takes `present` back as well, since Examine sets it before the first read and a later read can
// still fail.
void Unreadable(report_page::MadeFile* file, const std::string& why) {
  file->present = false;
  file->unreadable = true;
  file->problem = why;
}

// Moves unsigned 8-bit samples to the signed 16-bit range that Waveform is also given for FM: 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512. The cast to uint8_t matters where char is
// signed.
std::vector<std::int16_t> Centred(const std::string& samples) {
  std::vector<std::int16_t> out;
  out.reserve(samples.size());
  for (char c : samples) {
    out.push_back(static_cast<std::int16_t>((static_cast<std::uint8_t>(c) - 128) * 256));
  }
  return out;
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// The sample preview: its first kMaxSampleSeconds, as the driver plays them.
void PreviewSample(const report_rows::ListRow& row, const Settings& settings,
                   const std::string& header, bool render,
                   report_page::MadeFile* file) {
  // The header's facts are filled in even when `render` is false, so such a row still has its rate
  // and length.
  const driver_file::QsmHeader fields = driver_file::ReadQsmHeader(header);
  file->hasSampleHeader = true;
  file->rateField = fields.rate;
  file->sampleCount = fields.count;
  // A rate field of 0 asks for the default rate. The played rate also divides the count below:
  // 16000 samples at 8000 Hz last 2 seconds.
  file->playedRate = file->rateField == 0 ? settings.options.defaultRate
                                          : file->rateField;
  file->seconds = double(file->sampleCount) / file->playedRate;
  if (!render) return;
  // The limit in samples, rounded down so the preview does not exceed the time: 10 seconds at 8000
  // Hz would be 80000 samples of one byte.
  const std::uint64_t most = static_cast<std::uint64_t>(
      std::floor(kMaxSampleSeconds * file->playedRate));
  const std::uint64_t played = std::min<std::uint64_t>(file->sampleCount, most);
  std::string bytes, why;
  // This opens the file a second time, so its header is compared with the one already judged. An
  // empty `why` after a failure here means that the read worked but the header differs.
  if (!ReadStart(row.madePath, sample::kHeaderSize + played, &bytes, &why) ||
      bytes.compare(0, sample::kHeaderSize, header) != 0) {
    Unreadable(file, why.empty() ? "cannot read: it changed while it was read" : why);
    return;
  }
  const std::string samples = bytes.substr(sample::kHeaderSize);
  file->sound = audio_encoding::SampleWav(samples, file->playedRate);
  file->waveform = report_page::Waveform(Centred(samples));
  file->hasPreview = true;
  if (played < file->sampleCount) {
    file->cut = "a long sample: the preview plays its first " +
                SecondsText(double(played) / file->playedRate) + " of " +
                SecondsText(file->seconds) + " seconds";
  }
}

void PreviewFm(const std::string& bytes, const report_rows::ListRow& row,
               const Settings& settings, bool render,
               report_page::MadeFile* file) {
  // Without rendering, an FM row gets neither a length nor an LFO note, as both come from the
  // rendered sound.
  if (!render) return;
  preview::Rendered rendered;
  if (!preview::Render(bytes, row.madeName, settings.options, &rendered,
                       &file->noPreview)) {
    return;
  }
  file->seconds = double(rendered.samples.size()) / preview::kSampleRate;
  file->lfoNote = rendered.lfoNote;
  // When encoding fails, the length and LFO note stay set, but `hasPreview` stays false and
  // `noPreview` holds the reason.
  if (!audio_encoding::FmPreview(rendered.samples, &file->sound, &file->noPreview)) {
    return;
  }
  file->waveform = report_page::Waveform(rendered.samples);
  file->hasPreview = true;
}

}  // namespace

// With `render` false the file is still checked, read and identified, but no sound or waveform is
// made. A row without a made name returns an untouched result, with no problem noted.
report_page::MadeFile Examine(const report_rows::ListRow& row,
                              const Settings& settings, bool render) {
  report_page::MadeFile file;
  if (row.madeName.empty()) return file;
  // What is there is looked at before anything is opened: opening a FIFO
  // for reading waits for a writer, a device may never end.
  std::error_code error;
  // Follows symbolic links, so a link to a regular file passes and a link whose target is gone
  // counts as missing.
  const fs::file_status status = fs::status(common::StreamPath(row.madePath), error);
  // Tested before `error`, because a missing file may set that too and would then be reported as
  // one that cannot be examined.
  if (status.type() == fs::file_type::not_found) {
    file.problem = "missing: instlist has not made it, or failed to";
    return file;
  }
  if (error) {
    Unreadable(&file, error == std::errc::too_many_symbolic_link_levels
                          ? "cannot open: a loop of symbolic links"
                          : "cannot examine: " + error.message());
    return file;
  }
  if (status.type() != fs::file_type::regular) {
    Unreadable(&file, "is " + SpecialKind(status.type()) +
                          ", not a made file: not opened");
    return file;
  }
  const std::uintmax_t size = fs::file_size(common::StreamPath(row.madePath), error);
  if (error) {
    Unreadable(&file, "cannot examine: " + error.message());
    return file;
  }
  file.present = true;
  file.size = size;
  // Only the file's start is read: the whole of a QFM file, a sample's
  // header (and then the part its preview plays).
  std::string head, why;
  // The smaller of the two sizes, so a short file is not taken for one that shrank during the
  // read.
  if (!ReadStart(row.madePath, std::min<std::uint64_t>(size, driver_file::kHeadSize),
                 &head, &why)) {
    Unreadable(&file, why);
    return file;
  }
  // Comes after the read, so a QPS file that cannot be read is still reported as unreadable.
  if (row.madeFormat == kinds::Format::kQps) {
    file.noPreview = "QPS files are not rendered";
    return file;
  }
  preview::FileKind kind = preview::FileKind::kQsm;
  // Up to kHeadSize bytes, `head` is the whole file and Identify can tell the kind. A longer file
  // is accepted only as a QSM, which leaves `kind` at its initial value.
  if (size <= driver_file::kHeadSize) {
    if (!preview::Identify(head, row.madeName, &kind, &file.noPreview)) return file;
  } else if (!driver_file::IsQsm(head, size)) {
    file.noPreview = "is neither a QFM nor a QSM file: it looks like " +
                     driver_file::LooksLike(head, size);
    return file;
  }
  if (kind == preview::FileKind::kQsm) {
    PreviewSample(row, settings, head.substr(0, sample::kHeaderSize), render, &file);
  } else {
    PreviewFm(head, row, settings, render, &file);
  }
  return file;
}

std::string PreviewLimits(const Settings& settings) {
  std::string text =
      "A preview of an FM instrument is the note C4 held for a second and "
      "released, ";
  text += audio_encoding::CompactFm()
              ? "as Ogg Opus at " + std::to_string(audio_encoding::kOpusBitRate / 1000) +
                    " kbit/s"
              : "as 16-bit WAV at 44,100 Hz (this build has no Opus encoder)";
  // An LFO that was not given and one given as off read the same here.
  const std::optional<int>& lfo = settings.options.lfo;
  text += lfo && *lfo != preview::kLfoOff
              ? ", with the LFO at rate " + std::to_string(*lfo)
              : ", with the LFO off";
  // SecondsText keeps one decimal, so a limit of 10 reads "10.0 seconds".
  text += "; a sample plays as the driver plays it, 8-bit at its own rate, for "
          "at most its first " + SecondsText(kMaxSampleSeconds) + " seconds.";
  return text;
}

}  // namespace made_file
