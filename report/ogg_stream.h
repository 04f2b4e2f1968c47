// Ogg framing of one logical stream: the pages, their checksums and the
// lacing of packets into segments, as a browser's Ogg reader expects them.
// Only what an Ogg Opus preview needs: one stream, packets shorter than a
// page, written whole into memory.
#pragma once

#include <cstdint>
#include <string>

namespace ogg_stream {

// The checksum of an Ogg page: CRC-32 with the polynomial 0x04C11DB7, no
// reflection, starting from 0 and not inverted at the end.
std::uint32_t Checksum(const std::string& bytes);

// The most bytes of packets one page holds: 255 segments of 255 bytes,
// less one segment so a packet of a multiple of 255 bytes still ends.
constexpr std::size_t kMaxPagePayload = 254 * 255;

class Writer {
 public:
  explicit Writer(std::uint32_t serial) : serial_(serial) {}

  // Adds a packet that ends at `granule` (the stream's position after it,
  // in the codec's units). A packet longer than kMaxPagePayload is not
  // taken (false); no codec packet of ours comes near it.
  bool Add(const std::string& packet, std::int64_t granule);

  // Ends the current page, if it holds any packet. `last` marks it as the
  // stream's end (the end flag on the page).
  void Flush(bool last = false);

  // The pages so far.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::uint32_t serial_;
  std::uint32_t sequence_ = 0;
  std::string lacing_;
  std::string payload_;
  std::int64_t granule_ = 0;
  std::string bytes_;
};

}  // namespace ogg_stream
