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

TEST(Note, NamesOfNumbers) {
  const struct {
    int midi;
    const char* name;
  } cases[] = {{0, "C-1"}, {11, "B-1"}, {12, "C0"}, {60, "C4"},
               {61, "C#4"}, {116, "G#8"}, {127, "G9"}};
  for (const auto& c : cases) {
    EXPECT_EQ(note::NoteName(c.midi), c.name);
    int midi = -1;
    EXPECT_TRUE(note::ParseNote(c.name, &midi));
    EXPECT_EQ(midi, c.midi);
  }
}

// The chip plays a phase step of (fnum << block) >> 1 per sample at clock /
// 144 samples a second, 2^20 steps a cycle: F-numbers one apart play steps
// 2^(block - 1) apart, and at block 0, where the chip drops the lowest bit,
// steps 1 apart. Every note the chip reaches gets the finest block whose
// F-number fits, and the step nearest the note: within half of that.
TEST(Note, PitchIsTheNearestStepTheChipPlays) {
  const double chipRate = fm_stream::kChipClock / 144;
  for (int midi = 0; midi <= preview::HighestFmNote(); ++midi) {
    note::FmPitch pitch;
    ASSERT_TRUE(note::PitchOf(note::NoteFrequency(midi), fm_stream::kChipClock,
                              &pitch)) << midi;
    EXPECT_LT(pitch.fnum, 2048);
    if (pitch.block > 0) {
      EXPECT_GE(pitch.fnum, 1024) << midi;
    }
    const int step = (pitch.fnum << pitch.block) >> 1;
    const double played = step * chipRate / 1048576;
    EXPECT_DOUBLE_EQ(note::PitchFrequency(pitch, fm_stream::kChipClock), played);
    const double cents = 1200 * std::log2(played / note::NoteFrequency(midi));
    const double apart = pitch.block > 0 ? std::ldexp(1.0, pitch.block - 1) : 1;
    EXPECT_LE(std::abs(cents), 1200 * std::log2(1 + 0.5 * apart / step))
        << "note " << midi << ": F-number " << pitch.fnum << " block "
        << pitch.block;
  }
  EXPECT_EQ(preview::HighestFmNote(), 116);
  note::FmPitch pitch;
  EXPECT_FALSE(note::PitchOf(note::NoteFrequency(117), fm_stream::kChipClock, &pitch));
}

TEST(FmStream, StreamHasHeaderWritesAndEnd) {
  note::FmPitch pitch{1234, 4};
  const std::string stream =
      fm_stream::NoteStream(Organ(0, 0), pitch, preview::kLfoOff, 100, 70000);
  EXPECT_EQ(stream.substr(0, 4), "Vgm ");
  // The LFO off, first of all.
  EXPECT_EQ(stream.substr(0x40, 3), std::string("\x52\x22\x00", 3));
  EXPECT_EQ(static_cast<std::uint8_t>(stream.back()), 0x66);
  // The pitch: block 4 and the F-number's high bits, then its low byte.
  EXPECT_NE(stream.find(std::string("\x52\xA4\x24\x52\xA0\xD2", 6)), std::string::npos);
  // Key-on of all operators of channel 1, a wait of 100, key-off, and the
  // release split into waits of at most 65535.
  EXPECT_NE(stream.find(std::string("\x52\x28\xF0\x61\x64\x00\x52\x28\x00"
                                    "\x61\xFF\xFF\x61\x71\x11\x66", 16)),
            std::string::npos);
}

TEST(FmStream, LfoRateTurnsTheLfoOn) {
  const note::FmPitch pitch{1234, 4};
  for (int rate = 0; rate < preview::kLfoRates; ++rate) {
    const std::string stream = fm_stream::NoteStream(Organ(0, 0), pitch, rate, 1, 1);
    EXPECT_EQ(stream.substr(0x40, 3),
              std::string("\x52\x22", 2) + static_cast<char>(0x08 | rate));
  }
}

// The emulated chip plays the step PitchOf chose (about 1.6 cents sharp,
// as libgme plays every note), also at block 0 (notes 2, 16 and 22), where
// the chip drops the F-number's lowest bit; above it, within 3 cents of
// the note.
TEST(FmPreview, ACarrierAtFullLevelSoundsTheNote) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  for (int midi : {2, 16, 22, 45, 60, 69, 84, 116}) {
    preview::Options options;
    options.note = midi;
    const preview::Rendered rendered = RenderOrDie(Organ(0, 0), "x.qfm", options);
    ASSERT_GE(rendered.samples.size(), std::size_t{preview::kSampleRate});
    EXPECT_GT(Peak(rendered.samples), 1000) << midi;
    const double measured =
        MeasuredFrequency(rendered.samples, 4410, 4410 + 35280);
    note::FmPitch pitch;
    ASSERT_TRUE(note::PitchOf(note::NoteFrequency(midi), fm_stream::kChipClock,
                              &pitch));
    const double chipCents = 1200 * std::log2(
        measured / note::PitchFrequency(pitch, fm_stream::kChipClock));
    EXPECT_LT(std::abs(chipCents), 2.0) << "note " << midi << ": " << measured << " Hz";
    if (pitch.block > 0) {
      const double cents = 1200 * std::log2(measured / note::NoteFrequency(midi));
      EXPECT_LT(std::abs(cents), 3.0) << "note " << midi << ": " << measured << " Hz";
    }
  }
}

TEST(FmPreview, NoteAboveTheChipIsRefusedInNoteNames) {
  preview::Options options;
  options.note = 117;
  preview::Rendered rendered;
  std::string why;
  EXPECT_FALSE(preview::Render(Organ(0, 0), "x.qfm", options, &rendered, &why));
  EXPECT_EQ(why, "note A8 is above what the FM chip plays: the highest is G#8");
}

// An instrument whose carrier has AM on, at AMS 3 (up to 11.8 dB of
// tremolo): with the LFO on, its level swings; without it the level stays,
// and the preview says what it misses.
TEST(FmPreview, LfoIsHeardOnlyWhenGiven) {
  if (!chip_player::Available()) GTEST_SKIP() << "built without libgme";
  std::string qfm = Organ(0, 0);
  qfm[13] = static_cast<char>(0x80);  // operator 1: AM on
  qfm[29] = static_cast<char>(0xF0);  // both speakers, AMS 3, FMS 0
  // The level over the held note, after the attack, in windows of one
  // period of C4 (3.8 ms, a quarter of the fastest LFO's cycle).
  auto swing = [](const preview::Rendered& rendered) {
    double lowest = 1e9, highest = 0;
    const std::size_t window = 168;
    for (std::size_t at = 4410; at + window <= 44100; at += window / 4) {
      const double level = Rms(rendered.samples, at, at + window);
      lowest = std::min(lowest, level);
      highest = std::max(highest, level);
    }
    return 20 * std::log10(highest / std::max(lowest, 1.0));
  };
  preview::Options options;
  const preview::Rendered without = RenderOrDie(qfm, "x.qfm", options);
  EXPECT_LT(swing(without), 0.5);
  // Held at the tremolo's deepest point: 11.8 dB below the same without AM.
  std::string noAm = qfm;
  noAm[13] = 0;
  const double quieter =
      20 * std::log10(Rms(RenderOrDie(noAm, "x.qfm", {}).samples, 4410, 44100) /
                      Rms(without.samples, 4410, 44100));
  EXPECT_NEAR(quieter, 11.8, 0.5);
  EXPECT_EQ(without.lfoNote,
            "uses the LFO (AMS 3, FMS 0) but plays without it: no tremolo, "
            "and its AM operators 11.8 dB quieter; --lfo RATE (0-7, the rate "
            "the game sets) plays it");
  for (int rate : {0, 3, 7}) {
    options.lfo = rate;
    const preview::Rendered with = RenderOrDie(qfm, "x.qfm", options);
    EXPECT_GT(swing(with), 3.0) << rate;
    EXPECT_EQ(with.lfoNote, "") << rate;
  }
  options.lfo = preview::kLfoOff;
  EXPECT_EQ(RenderOrDie(qfm, "x.qfm", options).lfoNote, "");
  // FMS alone is vibrato; AMS without an AM operator changes nothing.
  qfm[29] = static_cast<char>(0xC3);
  EXPECT_NE(RenderOrDie(qfm, "x.qfm", {}).lfoNote.find("no vibrato;"),
            std::string::npos);
  qfm[13] = 0;
  qfm[29] = static_cast<char>(0xF0);
  EXPECT_EQ(RenderOrDie(qfm, "x.qfm", {}).lfoNote, "");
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
