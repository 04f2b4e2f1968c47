/*
 * Runs CopyTransposed on real files in a temporary directory and compares the resulting bytes with
 * a separate reference, transpose_reference::Expected. A test writes its input, and sometimes an
 * earlier output, then calls the fixture's Transpose, which opens both files, moves the bytes and
 * closes them before the output is read back. The cases cover block sizes, an earlier output, an
 * unknown input size, an output written in order, one file in both roles and an input that ends
 * early.
 */
#include "transpose_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "transpose_reference.h"

namespace transpose_stream {
namespace {

namespace fs = std::filesystem;

class TransposeStreamTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const {
    return (dir_.path() / name).string();
  }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    dir_.Write(name, bytes);
  }

  std::string ReadBytes(const std::string& name) const { return dir_.Read(name); }

  // Runs the stream from `from` into `to` as the program does. `claimedSize`
  // replaces the measured input size when given; `sequentialOutput` makes
  // the output be written as one that cannot seek.
  bool Transpose(const std::string& from, const std::string& to,
                 std::size_t blockBytes, common::Error* failure,
                 std::optional<std::uint64_t> claimedSize = std::nullopt,
                 bool sequentialOutput = false) const {
    common::File input, output;
    std::uint64_t size = 0;
    std::string why;
    // EXPECT and not ASSERT: the ASSERT macros return without a value, so they do not compile in a
    // function that returns bool.
    EXPECT_TRUE(common::OpenForReading(PathOf(from), &input, &size, &why))
        << why;
    EXPECT_TRUE(common::OpenForWriting(PathOf(to), &output, &why)) << why;
    if (claimedSize) size = *claimedSize;
    // Set on an ordinary file, so the path for outputs that cannot seek runs while its bytes can
    // still be read back.
    output.sequential = sequentialOutput;
    const bool ok = CopyTransposed(input, size, output, blockBytes, failure);
    // Both files are closed even when the move failed, and before any test reads the output.
    EXPECT_TRUE(common::Close(&input, &why)) << why;
    EXPECT_TRUE(common::Close(&output, &why)) << why;
    return ok;
  }

  // The fixed seed makes a failing case come back on the next run. GoogleTest builds a new fixture
  // for each test, so one test's draws do not shift another's; an added draw inside a test changes
  // the values after it.
  std::mt19937 rng_{20261216};

  std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(rng_());
    return bytes;
  }

 private:
  testing_support::TempDir dir_;
};

// Sizes around every group and block edge for blocks of 512 to 2048 bytes,
// plus random ones.
std::vector<std::size_t> InterestingSizes(std::mt19937& rng) {
  std::vector<std::size_t> sizes = {0,    1,    31,   32,   127,  128,  129,
                                    511,  512,  513,  600,  1023, 1024, 1025,
                                    2047, 2048, 2049, 2560, 4096, 4097};
  // Sizes from 0 to 5999, which with the 20 listed ones makes 40 per call.
  for (int i = 0; i < 20; ++i) sizes.push_back(rng() % 6000);
  return sizes;
}

TEST_F(TransposeStreamTest, MatchesTheByteReferenceForEveryBlockSize) {
  for (std::size_t blockBytes : {512u, 1024u, 2048u}) {
    for (std::size_t size : InterestingSizes(rng_)) {
      for (bool existingOutput : {false, true}) {
        SCOPED_TRACE("block " + std::to_string(blockBytes) + ", input " +
                     std::to_string(size) + " bytes, existing output " +
                     std::to_string(existingOutput));
        const std::string input = RandomBytes(size);
        // The earlier output's size is drawn apart from the input's, so it may be shorter or
        // longer than what the run writes.
        const std::string existing =
            existingOutput ? RandomBytes(rng_() % 6000) : std::string();
        WriteBytes("in", input);
        // The file left by the round before must go, or its bytes would show through wherever this
        // run writes nothing. Removing a missing file is no error.
        fs::remove(PathOf("out"));
        if (existingOutput) WriteBytes("out", existing);

        common::Error failure;
        ASSERT_TRUE(Transpose("in", "out", blockBytes, &failure))
            << failure.reason;
        ASSERT_EQ(ReadBytes("out"),
                  transpose_reference::Expected(input, existing));
      }
    }
  }
}

// A pipe's input is read to its end, whatever it holds; an output that
// cannot seek gets every byte in order, the gaps of a last group as zeros.
TEST_F(TransposeStreamTest, InputOfUnknownSizeAndOutputThatCannotSeek) {
  for (std::size_t blockBytes : {512u, 2048u}) {
    for (std::size_t size : InterestingSizes(rng_)) {
      for (bool sequentialOutput : {false, true}) {
        SCOPED_TRACE("block " + std::to_string(blockBytes) + ", input " +
                     std::to_string(size) + " bytes, sequential output " +
                     std::to_string(sequentialOutput));
        const std::string input = RandomBytes(size);
        WriteBytes("in", input);
        fs::remove(PathOf("out"));
        common::Error failure;
        ASSERT_TRUE(Transpose("in", "out", blockBytes, &failure,
                              common::kSizeUnknown, sequentialOutput))
            << failure.reason;
        // An empty earlier output fits both modes, as gaps skipped in a new file also read as
        // zeros. With 600 bytes, the second group holds 88, padded to one row of 128, whose four
        // cells land at 512, 640, 768 and 896, so the output ends at 928.
        ASSERT_EQ(ReadBytes("out"), transpose_reference::Expected(input, ""));
      }
    }
  }
}

TEST_F(TransposeStreamTest, SameFileAsInputAndOutputIsTransposedInPlace) {
  // With blocks of 1024 bytes these sizes give less than one block, several blocks, and last
  // groups both whole and incomplete.
  for (std::size_t size : {512u, 600u, 1536u, 2049u, 5000u}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::string input = RandomBytes(size);
    WriteBytes("both", input);
    common::Error failure;
    ASSERT_TRUE(Transpose("both", "both", 1024, &failure)) << failure.reason;
    // The input is also the earlier output, since unwritten gaps keep what the file held: of 600
    // bytes, those from 544 to 599 stay as they were.
    EXPECT_EQ(ReadBytes("both"), transpose_reference::Expected(input, input));
  }
}

TEST_F(TransposeStreamTest, InputEndingBeforeItsMeasuredSizeStopsTheRun) {
  WriteBytes("in", RandomBytes(1000));
  common::Error failure;
  // Blocks of 512 bytes make the first read full and the second stop after 488, so the 1000 in the
  // reason must be the total over all blocks.
  EXPECT_FALSE(Transpose("in", "out", 512, &failure, 1500));
  EXPECT_EQ(failure.whatFailed, common::kCannotRead);
  EXPECT_EQ(failure.reason,
            "it ended after 1000 bytes, short of the 1500 it had when opened");
}

}  // namespace
}  // namespace transpose_stream
