/*
 * Writes packets through ogg_stream::Writer and takes the result apart again with Pages, which
 * checks every page's marker and checksum on the way. The tests then compare flags, numbering,
 * lacing and payload with values worked out by hand.
 */
#include "ogg_stream.h"

#include <gtest/gtest.h>

namespace {

// Goes from the last byte down, so the first one ends up lowest; `size` may be at most 4.
std::uint32_t PageLittle(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

struct Page {
  std::uint8_t flags;
  std::uint32_t granule, sequence;
  std::string lacing, payload;
};

// Splits `bytes` into pages, checking each one's checksum.
std::vector<Page> Pages(const std::string& bytes) {
  std::vector<Page> pages;
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_EQ(bytes.compare(at, 4, "OggS"), 0);
    const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
    std::string lacing = bytes.substr(at + 27, segments);
    std::size_t size = 0;
    for (char c : lacing) size += static_cast<std::uint8_t>(c);
    // 27 fixed header bytes, one lacing byte per segment, then the payload, whose size is the sum
    // of the lacing bytes.
    const std::size_t length = 27 + segments + size;
    std::string page = bytes.substr(at, length);
    const std::uint32_t crc = PageLittle(page, 22, 4);
    // The writer summed the page with this field zero, so it is cleared before the comparison.
    page.replace(22, 4, 4, '\0');
    EXPECT_EQ(ogg_stream::Checksum(page), crc);
    pages.push_back({static_cast<std::uint8_t>(bytes[at + 5]), PageLittle(bytes, at + 6, 4),
                     PageLittle(bytes, at + 18, 4), lacing, page.substr(27 + segments)});
    at += length;
  }
  return pages;
}

TEST(Ogg, ChecksumIsTheUnreflectedCrcFromZero) {
  EXPECT_EQ(ogg_stream::Checksum(""), 0u);
  EXPECT_EQ(ogg_stream::Checksum("123456789"), 0x89A1897Fu);
}

TEST(Ogg, PacketsAreLacedAndPagesFlaggedAndNumbered) {
  ogg_stream::Writer writer(7);
  ASSERT_TRUE(writer.Add("head", 0));
  writer.Flush();
  writer.Flush();  // nothing held: no empty page
  ASSERT_TRUE(writer.Add(std::string(255, 'a'), 10));  // 255 and an empty end
  ASSERT_TRUE(writer.Add(std::string(300, 'b'), 20));
  ASSERT_TRUE(writer.Add("", 30));
  writer.Flush(true);
  const std::vector<Page> pages = Pages(writer.Bytes());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].flags, 0x02);
  EXPECT_EQ(pages[0].lacing, std::string(1, '\x04'));
  EXPECT_EQ(pages[1].flags, 0x04);
  EXPECT_EQ(pages[1].sequence, 1u);
  EXPECT_EQ(pages[1].granule, 30u);
  // 255 is laced as FF 00, 300 as FF 2D (255 + 45) and the empty packet as 00. The length is given
  // because the literal holds zero bytes.
  EXPECT_EQ(pages[1].lacing, std::string("\xFF\x00\xFF\x2D\x00", 5));
  EXPECT_EQ(pages[1].payload, std::string(255, 'a') + std::string(300, 'b'));
}

TEST(Ogg, AFullPageEndsBeforeAPacketThatWouldNotFit) {
  ogg_stream::Writer writer(1);
  // Each one-byte packet takes one segment, so the first page fills at 255 packets and 45 are left
  // for the second.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(writer.Add("x", i + 1));
  // The refused packet must leave the writer as it was: the last page still ends at 300, not at
  // this call's 0.
  EXPECT_FALSE(writer.Add(std::string(ogg_stream::kMaxPagePayload + 1, 'y'), 0));
  writer.Flush(true);
  const std::vector<Page> pages = Pages(writer.Bytes());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lacing.size(), 255u);
  EXPECT_EQ(pages[0].granule, 255u);
  EXPECT_EQ(pages[1].lacing.size(), 45u);
  EXPECT_EQ(pages[1].granule, 300u);
}

}  // namespace
