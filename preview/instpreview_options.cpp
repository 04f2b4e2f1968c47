/*
 * Turns the command line into a CommandLine whose outcome tells main what to do next. Read
 * collects the option values as text, settles information requests and the operand count, then
 * parses each value into the preview options. The first bad value ends the parsing through
 * Refused. Options that were not given keep the defaults of preview::Options.
 */
#include "instpreview_options.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "note.h"
#include "sample.h"

namespace instpreview_options {

namespace {

// The help and the refusal of --seconds spell out 60 as text, so a change here has to be made
// there too.
constexpr double kMaxHoldSeconds = 60.0;

// The notes --note takes, as its help says them: names and MIDI numbers.
std::string NoteRange() {
  // Taken from the same function that Read checks against, so the range in the message matches the
  // notes accepted.
  const int highest = preview::HighestFmNote();
  return "a name from C-1 to " + note::NoteName(highest) +
         " such as C4, F#3 or Bb5, or a MIDI number 0-" +
         std::to_string(highest);
}

// A number of seconds: digits with an optional fraction, 0.01 to `max`.
bool ParseSeconds(const std::string& text, double max, double* seconds) {
  // Only digits and one point get through, so signs, exponents and words such as "inf" that strtod
  // would accept are refused: ".5" passes, "1e1" does not.
  bool digits = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses an empty text and a lone ".", which pass the loop but hold no number.
  if (!digits) return false;
  // strtod, unlike stod, throws nothing for digits beyond a double's range:
  // it gives infinity or zero, which the bounds refuse.
  const double value = std::strtod(text.c_str(), nullptr);
  if (value < 0.01 || value > max) return false;
  *seconds = value;
  return true;
}

// Starts from a fresh CommandLine, so options already parsed before the bad value are not handed
// on.
CommandLine Refused(const std::string& option, const std::string& value,
                    const std::string& why) {
  CommandLine line;
  line.outcome = Outcome::kRefused;
  line.refusal = common::Error(option, "\"" + value + "\" " + why, "");
  return line;
}

}  // namespace

// The highest note is filled in at run time, while the defaults (C4, 1 second, 8000) are plain
// text here and must be kept in step with preview::Options by hand.
std::string Help() {
  const int highest = preview::HighestFmNote();
  return std::string("usage: ") + kUsage +
         "\n"
         "Renders the driver file IN as the sound chip plays it, into OUT.wav\n"
         "(16-bit PCM, mono, 44100 Hz):\n"
         "  a QFM instrument: its registers on one channel of the emulated FM chip,\n"
         "    a key-on of NOTE held for S seconds, then a key-off and the release\n"
         "    until silence or one more second;\n"
         "  a QSM sample: its samples at the file's rate, each held until the next\n"
         "    as the DAC holds it.\n"
         "  --note NOTE   the note of a QFM instrument: a name from C-1 to " +
         note::NoteName(highest) +
         "\n"
         "                such as C4, F#3 or Bb5 (C4 is middle C), or a MIDI\n"
         "                number 0-" +
         std::to_string(highest) +
         "; default C4\n"
         "  --seconds S   how long the note is held, 0.01-60; default 1\n"
         "  --lfo RATE    the chip's LFO for a QFM instrument, as the game sets it:\n"
         "                a rate 0-7 (3.98 Hz to 72.2 Hz) or off; default off, with\n"
         "                a warning when the instrument uses the LFO\n"
         "  --rate R      the rate (1-65535) of a QSM file whose rate is 0, the\n"
         "                driver's default rate, which the game sets; default 8000\n"
         "  --help        print this help and exit\n"
         "  --version     print the version and exit\n"
         "An option's value may also follow it after '=', as in --note=A4.\n"
         "IN or OUT.wav may be - for standard input or output.\n"
         "A wrong option or value exits with status 2, a failed run with 1.\n";
}

CommandLine Read(int argc, char** argv) {
  std::optional<std::string> noteText, secondsText, rateText, lfoText;
  // Each entry points at the optional that receives its value; one still empty after
  // ReadCommandLine means the option was not given.
  const std::vector<common::Option> valued = {
      {"--note", nullptr, &noteText, "a note"},
      {"--seconds", nullptr, &secondsText, "a number of seconds"},
      {"--lfo", nullptr, &lfoText, "an LFO rate"},
      {"--rate", nullptr, &rateText, "a rate"}};
  common::CommandLine read;
  CommandLine line;
  if (!common::ReadCommandLine(kProgram, argc, argv, valued, &read,
                               &line.refusal)) {
    line.outcome = Outcome::kRefused;
    return line;
  }
  // Comes before the operand count, so --help and --version work without IN and OUT.wav.
  if (read.info != common::InfoRequest::kNone) {
    line.outcome = Outcome::kInfo;
    line.info = read.info;
    return line;
  }
  if (read.operands.size() != 2) {
    line.outcome = Outcome::kUsage;
    return line;
  }
  preview::Options& options = line.options;
  // ParseNote stores the note before its upper bound is tested. A note that is too high is
  // therefore already in options, but Refused returns a different CommandLine.
  if (noteText && (!note::ParseNote(*noteText, &options.note) ||
                   options.note > preview::HighestFmNote())) {
    return Refused("--note", *noteText,
                   "is no note the FM chip plays: give " + NoteRange());
  }
  if (secondsText &&
      !ParseSeconds(*secondsText, kMaxHoldSeconds, &options.holdSeconds)) {
    return Refused("--seconds", *secondsText,
                   "is not a number of seconds from 0.01 to 60");
  }
  // Parsed into a local first: options.lfo is set only when --lfo was given, so without the option
  // it keeps its own default and not the kLfoOff used here.
  int lfo = preview::kLfoOff;
  if (lfoText && !preview::ParseLfo(*lfoText, &lfo)) {
    return Refused("--lfo", *lfoText, "is no LFO rate: give 0-7 or off");
  }
  if (lfoText) options.lfo = lfo;
  if (rateText && !sample::ParseRate(*rateText, &options.defaultRate)) {
    return Refused("--rate", *rateText, "is not a whole number from 1 to 65535");
  }
  // Kept apart from defaultRate, which alone cannot show whether the user chose it; main words its
  // rate 0 warning by this.
  line.rateGiven = rateText.has_value();
  line.input = read.operands[0];
  line.output = read.operands[1];
  return line;
}

}  // namespace instpreview_options
