// instpreview IN OUT.wav [--note NOTE] [--seconds S] [--rate R]: renders a
// driver file as the sound chip would play it, into a WAV file.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "argument_names.h"
#include "command_help.h"
#include "device_name.h"
#include "file_identity.h"
#include "messages.h"
#include "note.h"
#include "preview.h"
#include "process.h"
#include "standard_stream.h"

namespace {

constexpr const char* kProgram = "instpreview";
constexpr const char* kUsage =
    "instpreview IN OUT.wav [--note NOTE] [--seconds S] [--rate R]";
constexpr int kExitUsage = 2;
constexpr common::Dash kDash = common::Dash::kStandardStream;
constexpr double kMaxHoldSeconds = 60.0;

constexpr const char* kHelp =
    "usage: instpreview IN OUT.wav [--note NOTE] [--seconds S] [--rate R]\n"
    "Renders the driver file IN as the sound chip plays it, into OUT.wav\n"
    "(16-bit PCM, mono, 44100 Hz):\n"
    "  a QFM instrument: its registers on one channel of the emulated FM chip,\n"
    "    a key-on of NOTE held for S seconds, then a key-off and the release\n"
    "    until silence or one more second;\n"
    "  a QSM sample: its samples at the file's rate, each held until the next\n"
    "    as the DAC holds it.\n"
    "  --note NOTE   the note of a QFM instrument: a name such as C4, F#3 or\n"
    "                Bb5 (C4 is middle C), or a MIDI number 0-127; default C4\n"
    "  --seconds S   how long the note is held, 0.01-60; default 1\n"
    "  --rate R      the rate (1-65535) of a QSM file whose rate is 0, the\n"
    "                driver's default rate, which the game sets; default 8000\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "An option's value may also follow it after '=', as in --note=A4.\n"
    "IN or OUT.wav may be - for standard input or output.\n";

int UsageFailure(const std::string& what, const std::string& why) {
  common::ReportError(kProgram, what, why);
  return kExitUsage;
}

// A number of seconds: digits with an optional fraction, 0.01 to `max`.
bool ParseSeconds(const std::string& text, double max, double* seconds) {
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
  if (!digits) return false;
  // strtod, unlike stod, throws nothing for digits beyond a double's range:
  // it gives infinity or zero, which the bounds refuse.
  const double value = std::strtod(text.c_str(), nullptr);
  if (value < 0.01 || value > max) return false;
  *seconds = value;
  return true;
}

bool ParseRate(const std::string& text, std::uint16_t* rate) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *rate = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  common::PrepareProcess(kProgram);
  if (const int refused = common::RefuseUnusableArguments(kProgram, argc, argv, 2)) {
    return refused;
  }
  std::optional<std::string> note, seconds, rate;
  const std::vector<common::Option> valued = {
      {"--note", nullptr, &note, "a note"},
      {"--seconds", nullptr, &seconds, "a number of seconds"},
      {"--rate", nullptr, &rate, "a rate"}};
  common::CommandLine line;
  common::Failure failure;
  if (!common::ReadCommandLine(kProgram, argc, argv, valued, &line, &failure)) {
    return UsageFailure(failure.file, failure.what);
  }
  if (line.info != common::InfoRequest::kNone) {
    return common::AnswerInfoRequest(kProgram, line.info, kHelp);
  }
  if (line.operands.size() != 2) {
    common::ReportUsage(kUsage);
    return kExitUsage;
  }
  preview::Options options;
  if (note && !note::ParseNote(*note, &options.note)) {
    return UsageFailure("--note", "\"" + *note +
                                      "\" is no note: give a name such as C4, "
                                      "F#3 or Bb5, or a MIDI number 0-127");
  }
  if (seconds && !ParseSeconds(*seconds, kMaxHoldSeconds, &options.holdSeconds)) {
    return UsageFailure("--seconds", "\"" + *seconds +
                                         "\" is not a number of seconds from "
                                         "0.01 to 60");
  }
  if (rate && !ParseRate(*rate, &options.defaultRate)) {
    return UsageFailure("--rate", "\"" + *rate +
                                      "\" is not a whole number from 1 to 65535");
  }
  const std::string& input = line.operands[0];
  const std::string& output = line.operands[1];
  if (common::RefuseDeviceNames({input, output}, &failure) ||
      common::WouldDestroy(output, {input}, kDash, &failure)) {
    return common::ReportFailure(kProgram, failure);
  }
  std::string bytes, why;
  switch (common::ReadNamedInput(input, preview::kMaxFileBytes, &bytes, &why)) {
    case common::ReadResult::kOk:
      break;
    case common::ReadResult::kTooLong:
      return common::ReportFailure(
          kProgram, {input, "is longer than any driver file this tool plays (" +
                                std::to_string(preview::kMaxFileBytes) + " bytes)"});
    case common::ReadResult::kFailed:
      return common::ReportFailure(kProgram, {input, why});
  }
  preview::Rendered rendered;
  if (!preview::Render(bytes, input, options, &rendered, &why)) {
    return common::ReportFailure(kProgram, {input, why});
  }
  if (rendered.kind == preview::FileKind::kQsm && rendered.header.rate == 0) {
    common::ReportError(kProgram, input,
                        "rate 0, the driver's default: played at " +
                            std::to_string(rendered.playedRate) +
                            " Hz (--rate sets it)");
  }
  if (!common::WriteNamedOutput(output, preview::WavFile(rendered.samples),
                                &why)) {
    return common::ReportFailure(kProgram, {output, why});
  }
  return 0;
}
