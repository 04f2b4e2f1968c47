#include "preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "chip_player.h"
#include "fm_instrument.h"
#include "fm_stream.h"
#include "note.h"

namespace {

// An instrument of algorithm 7 (all four operators are carriers) whose
// operator `loud` has total level `level` and the others 127 (silent);
// multiple 1, no detune, fastest attack, no decay, release rate `release`.
std::string Organ(int loud, int level, int release = 15) {
  std::string qfm(fm_instrument::kQfmSize, '\0');
  qfm[0] = 0x07;  // feedback 0, algorithm 7
  for (int op = 0; op < 4; ++op) {
    qfm[1 + op] = 0x01;                                  // multiple 1
    qfm[5 + op] = static_cast<char>(op == loud ? level : 127);
    qfm[9 + op] = 31;                                    // attack rate
    qfm[21 + op] = static_cast<char>(release);           // SL 0, RR
  }
  qfm[29] = static_cast<char>(0xC0);
  return qfm;
}

// The frequency of a steady tone, from its first and last rising zero
// crossings (placed between samples by linear interpolation) and the
// periods between them.
double MeasuredFrequency(const std::vector<std::int16_t>& samples,
                         std::size_t from, std::size_t to) {
  double first = -1, last = -1;
  int periods = -1;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double at = (i - 1) + double(-samples[i - 1]) /
                                      (samples[i] - samples[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++periods;
    }
  }
  return periods > 0 ? periods * preview::kSampleRate / (last - first) : 0.0;
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t from,
           std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

preview::Rendered RenderOrDie(const std::string& bytes, const std::string& name,
                              const preview::Options& options) {
  preview::Rendered rendered;
  std::string why;
  EXPECT_TRUE(preview::Render(bytes, name, options, &rendered, &why)) << why;
  return rendered;
}

TEST(Note, NamesAndNumbers) {
  const struct {
    const char* text;
    int midi;  // -1: refused
  } cases[] = {
      {"C4", 60},  {"c4", 60},   {"A4", 69},  {"C#4", 61}, {"Db4", 61},
      {"B3", 59},  {"Cb4", 59},  {"C-1", 0},  {"G9", 127}, {"60", 60},
      {"0", 0},    {"127", 127}, {"128", -1}, {"G#9", -1}, {"H4", -1},
      {"C", -1},   {"C4x", -1},  {"", -1},    {"-1", -1},  {"C10", -1},
  };
  for (const auto& c : cases) {
    int midi = -1;
    const bool ok = note::ParseNote(c.text, &midi);
    EXPECT_EQ(ok, c.midi >= 0) << c.text;
    if (ok) {
      EXPECT_EQ(midi, c.midi) << c.text;
    }
  }
}

TEST(Note, PitchIsTheFinestNearestFNumber) {
  for (int midi = 0; midi <= 115; ++midi) {
    note::FmPitch pitch;
    ASSERT_TRUE(note::PitchOf(note::NoteFrequency(midi), fm_stream::kChipClock,
                              &pitch)) << midi;
    EXPECT_LT(pitch.fnum, 2048);
    if (pitch.block > 0) {
      EXPECT_GE(pitch.fnum, 1024) << midi;
    }
    const double cents = 1200 * std::log2(note::PitchFrequency(pitch, fm_stream::kChipClock) /
                                          note::NoteFrequency(midi));
    // The nearest F-number: within half a step of it.
    EXPECT_LE(std::abs(cents), 1200 * std::log2(1 + 0.5 / pitch.fnum)) << midi;
  }
  note::FmPitch pitch;
  EXPECT_FALSE(note::PitchOf(note::NoteFrequency(127), fm_stream::kChipClock, &pitch));
}

TEST(FmStream, StreamHasHeaderWritesAndEnd) {
  note::FmPitch pitch{1234, 4};
  const std::string stream = fm_stream::NoteStream(Organ(0, 0), pitch, 100, 70000);
  EXPECT_EQ(stream.substr(0, 4), "Vgm ");
  EXPECT_EQ(static_cast<std::uint8_t>(stream.back()), 0x66);
  // The pitch: block 4 and the F-number's high bits, then its low byte.
  EXPECT_NE(stream.find(std::string("\x52\xA4\x24\x52\xA0\xD2", 6)), std::string::npos);
  // Key-on of all operators of channel 1, a wait of 100, key-off, and the
  // release split into waits of at most 65535.
  EXPECT_NE(stream.find(std::string("\x52\x28\xF0\x61\x64\x00\x52\x28\x00"
                                    "\x61\xFF\xFF\x61\x71\x11\x66", 16)),
            std::string::npos);
}

TEST(FmPreview, ACarrierAtFullLevelSoundsTheNote) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  for (int midi : {45, 60, 69, 84}) {
    preview::Options options;
    options.note = midi;
    const preview::Rendered rendered = RenderOrDie(Organ(0, 0), "x.qfm", options);
    ASSERT_GE(rendered.samples.size(), std::size_t{preview::kSampleRate});
    EXPECT_GT(Peak(rendered.samples), 1000) << midi;
    const double measured =
        MeasuredFrequency(rendered.samples, 4410, 4410 + 35280);
    const double cents = 1200 * std::log2(measured / note::NoteFrequency(midi));
    EXPECT_LT(std::abs(cents), 3.0) << "note " << midi << ": " << measured << " Hz";
  }
}

// The preview mixes both speakers into one: one speaker plays at half the
// level, none is silent.
TEST(FmPreview, SpeakersPlayAsByte29Says) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  const double both = Rms(RenderOrDie(Organ(0, 0), "x.qfm", {}).samples, 4410, 8820);
  ASSERT_GT(both, 1000);
  const struct {
    int byte29;
    double level;
  } cases[] = {{0x80, 0.5}, {0x40, 0.5}, {0x00, 0.0}};
  for (const auto& c : cases) {
    std::string qfm = Organ(0, 0);
    qfm[29] = static_cast<char>(c.byte29);
    const double rms = Rms(RenderOrDie(qfm, "x.qfm", {}).samples, 4410, 8820);
    EXPECT_NEAR(rms / both, c.level, 0.02) << c.byte29;
  }
}

TEST(FmPreview, EveryCarrierAtLevel127IsSilent) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  const preview::Rendered rendered = RenderOrDie(Organ(0, 127), "x.qfm", {});
  EXPECT_LE(Peak(rendered.samples), 2);
}

TEST(FmPreview, KeyOffDecaysToSilence) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  preview::Options options;
  options.holdSeconds = 0.5;
  const std::size_t hold = preview::kSampleRate / 2;
  std::size_t releaseLength[2] = {};
  const int rates[2] = {15, 9};
  for (int r = 0; r < 2; ++r) {
    const preview::Rendered rendered =
        RenderOrDie(Organ(1, 0, rates[r]), "x.qfm", options);
    const auto& s = rendered.samples;
    // The sound goes on after key-off and dies away within the second
    // allowed for the release: the render is cut where it is silent.
    ASSERT_GT(s.size(), hold) << rates[r];
    EXPECT_LT(s.size(), hold + preview::kSampleRate) << rates[r];
    releaseLength[r] = s.size() - hold;
    const std::size_t middle = hold + releaseLength[r] / 2;
    EXPECT_GT(Rms(s, hold - 441, hold), 1000) << rates[r];
    EXPECT_LT(Rms(s, middle, s.size()), Rms(s, hold, middle) / 2) << rates[r];
  }
  // A lower release rate takes longer.
  EXPECT_LT(releaseLength[0] * 4, releaseLength[1]);
}

TEST(QsmPreview, SamplesComeBackHeldAtTheirRate) {
  std::string saw;
  for (int i = 0; i < 256; ++i) saw.push_back(static_cast<char>(i));
  auto qsm = [&saw](std::uint16_t rate) {
    std::string bytes = {static_cast<char>(rate >> 8), static_cast<char>(rate & 0xFF),
                         0, 0, 1, 0};
    return bytes + saw;
  };
  preview::Rendered at44100 = RenderOrDie(qsm(44100), "saw.qsm", {});
  ASSERT_EQ(at44100.samples.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(at44100.samples[i], (i - 128) * 256);
  EXPECT_EQ(at44100.header.rate, 44100);
  EXPECT_EQ(at44100.header.count, 256u);

  preview::Rendered at11025 = RenderOrDie(qsm(11025), "saw.qsm", {});
  ASSERT_EQ(at11025.samples.size(), 1024u);
  for (int i = 0; i < 1024; ++i) EXPECT_EQ(at11025.samples[i], (i / 4 - 128) * 256);

  preview::Options options;
  options.defaultRate = 22050;
  preview::Rendered atDefault = RenderOrDie(qsm(0), "saw.qsm", options);
  EXPECT_EQ(atDefault.header.rate, 0);
  EXPECT_EQ(atDefault.playedRate, 22050);
  EXPECT_EQ(atDefault.samples.size(), 512u);
}

TEST(Identify, NeitherFormatSaysWhatItLooksLike) {
  const struct {
    std::string bytes;
    const char* says;
  } cases[] = {
      {"", "is empty: neither a QFM nor a QSM file"},
      {std::string("RIFF\0\0\0\0WAVEfmt ", 16),
       "is neither a QFM nor a QSM file: it looks like a WAV file"},
      {std::string(30, '\x7F'),
       "is neither a QFM nor a QSM file: it looks like a QFM file by its "
       "size, but its byte 0 (register $B0: feedback and algorithm) is $7F, "
       "which no QFM file holds"},
  };
  for (const auto& c : cases) {
    preview::FileKind kind;
    std::string why;
    EXPECT_FALSE(preview::Identify(c.bytes, "f", &kind, &why));
    EXPECT_EQ(why, c.says);
  }
}

TEST(Identify, AThirtyByteFileOfBothFormatsGoesByItsExtension) {
  // A QFM file whose bytes 2-5 count 24 samples: a QSM header too.
  std::string both = Organ(0, 0);
  both.replace(2, 4, std::string("\0\0\0\x18", 4));
  preview::FileKind kind;
  std::string why;
  ASSERT_TRUE(preview::Identify(both, "a.QSM", &kind, &why));
  EXPECT_EQ(kind, preview::FileKind::kQsm);
  ASSERT_TRUE(preview::Identify(both, "a.qfm", &kind, &why));
  EXPECT_EQ(kind, preview::FileKind::kQfm);
  ASSERT_TRUE(preview::Identify(both, "a", &kind, &why));
  EXPECT_EQ(kind, preview::FileKind::kQfm);
}

TEST(Wav, HeaderDescribesMono16BitAt44100) {
  const std::string wav = preview::WavFile({0, 1, -1});
  ASSERT_EQ(wav.size(), 44u + 6);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(wav.substr(20, 16),
            std::string("\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16));
  EXPECT_EQ(wav.substr(44), std::string("\x00\x00\x01\x00\xFF\xFF", 6));
}

}  // namespace
