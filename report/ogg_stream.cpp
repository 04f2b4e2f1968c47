/*
 * Builds Ogg pages in memory. Add gathers packets and their segment lengths for the current page,
 * and Flush puts a header before them, fills in the checksum and appends the page to the output.
 * Packets still held reach Bytes only after a Flush, so the caller must end with one.
 */
#include "ogg_stream.h"

#include <array>

namespace ogg_stream {

namespace {

constexpr std::uint8_t kFirstPage = 0x02;
constexpr std::uint8_t kLastPage = 0x04;
constexpr std::size_t kChecksumOffset = 22;

// Entry i is the remainder of byte i after eight shifts, which lets Checksum take a whole byte per
// step.
std::array<std::uint32_t, 256> ChecksumTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t value = i << 24;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
    }
    table[i] = value;
  }
  return table;
}

void PutLittle(std::string* out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

}  // namespace

std::uint32_t Checksum(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = ChecksumTable();
  std::uint32_t crc = 0;
  for (char c : bytes) {
    crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<std::uint8_t>(c)) & 0xFF];
  }
  return crc;
}

bool Writer::Add(const std::string& packet, std::int64_t granule) {
  if (packet.size() > kMaxPagePayload) return false;
  // Segments: as many of 255 bytes as fit, then one shorter (maybe empty)
  // that ends the packet.
  const std::size_t segments = packet.size() / 255 + 1;
  // A page's segment count is one byte, so at most 255. The largest packet taken needs 64770 / 255
  // + 1 = 255, which always fits an empty page.
  if (lacing_.size() + segments > 255) Flush();
  for (std::size_t i = 0; i + 1 < segments; ++i) lacing_.push_back('\xFF');
  lacing_.push_back(static_cast<char>(packet.size() % 255));
  payload_ += packet;
  // Set after the Flush above, so the page just ended keeps the position of its own last packet.
  granule_ = granule;
  return true;
}

void Writer::Flush(bool last) {
  if (lacing_.empty()) return;
  std::string page = "OggS";
  page.push_back(0);  // version
  page.push_back(static_cast<char>((sequence_ == 0 ? kFirstPage : 0) |
                                   (last ? kLastPage : 0)));
  PutLittle(&page, static_cast<std::uint64_t>(granule_), 8);
  PutLittle(&page, serial_, 4);
  PutLittle(&page, sequence_, 4);
  PutLittle(&page, 0, 4);  // the checksum, once the page is whole
  page.push_back(static_cast<char>(lacing_.size()));
  page += lacing_;
  page += payload_;
  // Computed while the checksum field is still zero, as a reader recomputes it.
  const std::uint32_t crc = Checksum(page);
  for (int i = 0; i < 4; ++i) {
    page[kChecksumOffset + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  bytes_ += page;
  ++sequence_;
  lacing_.clear();
  payload_.clear();
}

}  // namespace ogg_stream
