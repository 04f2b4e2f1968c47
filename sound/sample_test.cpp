/*
 * Checks rate parsing, header bytes and whole conversions, the last on real files in a new
 * temporary directory for each case or test. A conversion test writes the raw input, calls
 * ConvertSampleFile, then compares the output bytes, the directory listing or both, so a stray
 * partial file is caught as well as wrong contents. Failing conversions are judged by the file and
 * the text left in common::Error. The FIFO test and its headers are left out on Windows, which has
 * no mkfifo.
 */
#include "sample.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>

#include <fstream>
#include <thread>
#endif

#include "temp_dir.h"

namespace sample {
namespace {

using testing_support::TempDir;

TEST(Sample, ParseRateAcceptsDecimalWholeNumbersFrom1To65535) {
  struct Case {
    const char* text;
    int rate;  // 0: rejected
  } cases[] = {
      {"1", 1},        {"8000", 8000}, {"65535", 65535}, {"08000", 8000},
      {"", 0},         {"0", 0},       {"00", 0},        {"65536", 0},
      {"4294975296", 0},  // 8000 + 2^32: must not wrap around
      {"99999999999999999999", 0},
      {"-1", 0},       {"+8000", 0},   {" 8000", 0},     {"8000 ", 0},
      {"8k", 0},       {"1.5", 0},     {"0x10", 0},      {"8000&x", 0},
  };
  for (const Case& c : cases) {
    // No case expects 12345, so an accepted text passes only if ParseRate really stores its
    // number.
    std::uint16_t rate = 12345;
    EXPECT_EQ(ParseRate(c.text, &rate), c.rate != 0) << '"' << c.text << '"';
    if (c.rate != 0) {
      EXPECT_EQ(rate, c.rate) << c.text;
    }
  }
}

TEST(Sample, HeaderIsBigEndianRateThenCount) {
  // 8000 is 0x1F40, so the rate gives the bytes 1F 40 and the count follows in four bytes, highest
  // first.
  EXPECT_EQ(QsmHeader(8000, 0x01020304), std::string("\x1F\x40\x01\x02\x03\x04", 6));
  EXPECT_EQ(QsmHeader(0, 0), std::string(6, '\0'));
  EXPECT_EQ(QsmHeader(65535, 0xFFFFFFFFu), std::string(6, '\xFF'));
}

TEST(Sample, ConvertedFileIsHeaderSamplesAndPadToEvenLength) {
  // Lengths are passed with the literals because a zero byte would otherwise end the string early.
  // The header is 6 bytes, an even number, so only an odd sample count needs the pad: one sample
  // gives 6 + 1 + 1 = 8 bytes, two give 6 + 2 = 8 with none.
  struct Case {
    std::string samples;
    std::uint16_t rate;
    std::string expected;
  } cases[] = {
      {"", 0, std::string(6, '\0')},
      {"\x01", 8000, std::string("\x1F\x40\0\0\0\x01\x01\x80", 8)},
      {std::string("\x00\xFF", 2), 11025, std::string("\x2B\x11\0\0\0\x02\x00\xFF", 8)},
      {"\x80\x81\x82", 0, std::string("\0\0\0\0\0\x03\x80\x81\x82\x80", 10)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string in = (dir.path() / "in.raw").string();
    const std::string out = (dir.path() / "out.qsm").string();
    dir.Write("in.raw", c.samples);
    common::Error failure;
    ASSERT_TRUE(ConvertSampleFile(in, out, c.rate, kMaxSampleCount, &failure))
        << common::ErrorText(failure);
    EXPECT_EQ(dir.Read("out.qsm"), c.expected) << c.samples.size();
    // The exact listing also fails if a conversion leaves a scratch file beside its output.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.raw", "out.qsm"}));
  }
}

TEST(Sample, LargeInputIsCopiedAcrossChunks) {
  TempDir dir;
  std::string samples;
  // The count is odd so that the pad byte after a long copy is checked too. The byte pattern
  // repeats only after 256 samples, as 7 and 256 share no factor.
  for (int i = 0; i < 200001; ++i) samples.push_back(static_cast<char>(i * 7));
  dir.Write("in.raw", samples);
  common::Error failure;
  ASSERT_TRUE(ConvertSampleFile((dir.path() / "in.raw").string(),
                                (dir.path() / "out.qsm").string(), 0,
                                kMaxSampleCount, &failure));
  EXPECT_EQ(dir.Read("out.qsm"), QsmHeader(0, 200001) + samples + "\x80");
}

TEST(Sample, TooManySamplesLeaveNoOutputBehind) {
  TempDir dir;
  dir.Write("in.raw", "12345");
  const std::string in = (dir.path() / "in.raw").string();
  const std::string out = (dir.path() / "out.qsm").string();
  common::Error failure;
  // Five samples against a limit of 4: one too many is enough to fail.
  EXPECT_FALSE(ConvertSampleFile(in, out, 0, 4, &failure));
  EXPECT_EQ(failure.file, in);
  EXPECT_EQ(failure.whatFailed, "holds more than 4 samples, the most a QSM file can count");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.raw"});

  EXPECT_TRUE(ConvertSampleFile(in, out, 0, 5, &failure));  // exactly the limit
}

#ifndef _WIN32
// An input that cannot be measured is counted as it is read: the header gets
// the count, and one sample over the limit fails with nothing left behind.
TEST(Sample, PipeInputIsCountedAsItIsRead) {
  TempDir dir;
  const std::string samples = "\x01\x02\x03";
  const std::string in = (dir.path() / "pipe").string();
  const std::string out = (dir.path() / "out.qsm").string();
  ASSERT_EQ(mkfifo(in.c_str(), 0666), 0);
  for (const std::uint64_t maxCount : {3u, 2u}) {
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread while ConvertSampleFile reads here.
    std::thread writer([&] { std::ofstream(in, std::ios::binary) << samples; });
    common::Error failure;
    const bool converted = ConvertSampleFile(in, out, 8000, maxCount, &failure);
    // The join comes before any check: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    writer.join();
    if (maxCount == 3) {
      ASSERT_TRUE(converted) << common::ErrorText(failure);
      EXPECT_EQ(dir.Read("out.qsm"), QsmHeader(8000, 3) + samples + "\x80");
      // Removed so that the second round, with limit 2, can expect the pipe alone in the
      // directory.
      std::filesystem::remove(out);
    } else {
      EXPECT_FALSE(converted);
      EXPECT_EQ(failure.whatFailed,
                "holds more than 2 samples, the most a QSM file can count");
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe"});
    }
  }
}
#endif

TEST(Sample, UnreadableInputOrUncreatableOutputNamesThatFile) {
  TempDir dir;
  dir.Write("in.raw", "ab");
  // Writing a file below folder.raw makes folder.raw a directory, which serves as the input that
  // exists but cannot be read as a file.
  dir.Write("folder.raw/x", "");
  const std::string in = (dir.path() / "in.raw").string();
  struct Case {
    // `file` is the path the error must name: the input in the first two cases, the output in the
    // third.
    std::string input, output, file, what;
  } cases[] = {
      {(dir.path() / "missing.raw").string(), (dir.path() / "o.qsm").string(),
       (dir.path() / "missing.raw").string(), "cannot open"},
      {(dir.path() / "folder.raw").string(), (dir.path() / "o.qsm").string(),
       (dir.path() / "folder.raw").string(), "cannot open"},
      {in, (dir.path() / "nodir" / "o.qsm").string(),
       (dir.path() / "nodir" / "o.qsm").string(), "cannot create"},
  };
  for (const Case& c : cases) {
    common::Error failure;
    EXPECT_FALSE(ConvertSampleFile(c.input, c.output, 0, kMaxSampleCount, &failure));
    EXPECT_EQ(failure.file, c.file);
    EXPECT_EQ(failure.whatFailed, c.what) << common::ErrorText(failure);
  }
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"folder.raw/", "folder.raw/x", "in.raw"}));
}

}  // namespace
}  // namespace sample
