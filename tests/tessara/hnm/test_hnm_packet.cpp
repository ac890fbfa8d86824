// Sizing of coded packets against a hand-built dequantisation table.
#include "tessara/hnm/hnm_packet.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/byteio.h"

namespace {

// Writes bit fields least significant bit first.
class BitWriter {
 public:
  // Appends the low `width` bits of value and ignores higher ones. Put(1, 6) then Put(1, 1) leaves
  // the single byte 0x41: bit 0 from the first call, bit 6 from the second.
  void Put(uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(1u << (bits_ % 8));
      ++bits_;
    }
  }
  // Only the count moves: the rest of the open byte is already 0, and the next Put then starts a
  // new byte. From 9 bits it goes to 16.
  void Align() { bits_ = (bits_ + 7) / 8 * 8; }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int bits_ = 0;
};

constexpr int kCoefs = 25;  // an 8000 Hz analysis table
// 109 bytes here: one for the frame factor and 75 for the full coefficients at three bytes each,
// which leaves 33 for 11 reduced ones.
constexpr int kBlock = 6 * kCoefs - 41;
constexpr int kFullWidth = 3;     // every full coefficient: 3 bits
constexpr int kReducedWidth = 2;  // every reduced coefficient: 2 bits

// A table with `blocks` indices; index t has frame factor t + 1.
std::vector<uint8_t> make_table(int blocks) {
  std::vector<uint8_t> t(HNM_TAB_BLOCKS_OFFSET + blocks * kBlock, 0);
  kvx::put_le32(t.data(), static_cast<uint32_t>(t.size()));
  kvx::put_le16(t.data() + HNM_TAB_RATE_OFFSET, 8000);
  t[HNM_TAB_COEFS_OFFSET] = kCoefs;
  for (int b = 0; b < blocks; ++b) {
    uint8_t* block = t.data() + HNM_TAB_BLOCKS_OFFSET + b * kBlock;
    block[0] = static_cast<uint8_t>(b + 1);
    for (int i = 0; i < kCoefs; ++i) block[1 + 3 * i] = kFullWidth;
    for (int i = 0; i < kCoefs - HNM_REDUCED_GAP; ++i) block[1 + 3 * (kCoefs + i)] = kReducedWidth;
  }
  return t;
}

struct PacketLayout {
  int index;
  int duration_ms;  // -1: none
  bool f0;
  bool energy;
  std::vector<bool> frames;  // true: full frame
};

// The header is packed without gaps and padded to a whole byte before the frames. With no optional
// field it takes 6 + 1 + 1 + 1 = 9 bits, so 2 bytes; 20 full frames of 1 + 75 bits add 190 bytes.
std::vector<uint8_t> make_packet(const PacketLayout& layout) {
  BitWriter w;
  w.Put(layout.index, 6);
  // The presence flags are inverted: a 1 bit says that the field is absent and that no bits follow
  // for it.
  w.Put(layout.duration_ms < 0 ? 1 : 0, 1);
  if (layout.duration_ms >= 0) w.Put(layout.duration_ms, 15);
  w.Put(layout.f0 ? 0 : 1, 1);
  if (layout.f0) w.Put(0x1ffff, 18);
  w.Put(layout.energy ? 0 : 1, 1);
  if (layout.energy) w.Put(0xffff, 16);
  w.Align();
  for (bool full : layout.frames) {
    w.Put(full ? 1 : 0, 1);
    const int bits = full ? kCoefs * kFullWidth : (kCoefs - HNM_REDUCED_GAP) * kReducedWidth;
    for (int i = 0; i < bits; ++i) w.Put(i & 1, 1);
  }
  w.Align();
  return w.bytes();
}

std::vector<bool> frames(int full, int reduced) {
  std::vector<bool> f;
  for (int i = 0; i < full + reduced; ++i) f.push_back(i < full);
  return f;
}

int samples(const std::vector<uint8_t>& packet, const std::vector<uint8_t>& table, int rate) {
  return hnm_packet_samples(packet.data(), static_cast<int>(packet.size()), table.data(),
                            static_cast<int>(table.size()), static_cast<uint16_t>(rate));
}

struct SamplesCase {
  const char* name;
  PacketLayout packet;
  int rate;
  int expected;
};

TEST(HnmPacketSamples, CountsFramesAndScalesTheDuration) {
  const auto table = make_table(4);
  // The samples are shared evenly, so the total is cut down to a multiple of the frame count. 200
  // ms at 11025 Hz is 2205 samples, 110 for each of 20 frames: 2200. A stored duration of 150 ms
  // at 16000 Hz is 2400, 342 for each of 7 frames: 2394.
  const SamplesCase cases[] = {
      // 20 frames of factor 2: 200 ms.
      {"factor 2 at 16000", {1, -1, false, false, frames(20, 0)}, 16000, 3200},
      {"factor 2 at 11025", {1, -1, false, false, frames(20, 0)}, 11025, 2200},
      {"mixed full and reduced frames", {1, -1, false, false, frames(7, 13)}, 16000, 3200},
      {"own duration wins", {3, 150, false, false, frames(7, 0)}, 16000, 7 * (2400 / 7)},
      {"F0 and energy skipped", {0, -1, true, true, frames(3, 2)}, 8000, 5 * (200 / 5)},
      {"duration and F0", {2, 90, true, false, frames(0, 30)}, 8000, 30 * (720 / 30)},
      {"no frames", {1, 40, false, false, {}}, 16000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samples(make_packet(c.packet), table, c.rate), c.expected) << c.name;
  }
}

TEST(HnmPacketSamples, RefusesWhatTheBytesDoNotHold) {
  const auto table = make_table(2);
  const auto packet = make_packet({5, -1, false, false, frames(4, 0)});
  EXPECT_EQ(samples(packet, table, 16000), -1) << "index beyond the table's blocks";

  const auto with_duration = make_packet({1, 100, true, false, frames(2, 0)});
  // Two bytes hold 16 bits, and the 15-bit duration runs from bit 7 to bit 21, so the cut falls
  // inside it.
  const std::vector<uint8_t> cut(with_duration.begin(), with_duration.begin() + 2);
  EXPECT_EQ(samples(cut, table, 16000), -1) << "header cut short";

  std::vector<uint8_t> bad_table = table;
  bad_table[HNM_TAB_COEFS_OFFSET] = 10;  // fewer coefficients than a reduced frame skips
  EXPECT_EQ(samples(make_packet({0, -1, false, false, frames(2, 0)}), bad_table, 16000), -1);
  // No packet bytes, and a table length of 40 that is too short for even one 109-byte block.
  EXPECT_EQ(hnm_packet_samples(packet.data(), 0, table.data(), 40, 16000), -1);
}

TEST(HnmTabAnalysisRate, ReadsTheStoredRate) {
  auto table = make_table(1);
  EXPECT_EQ(hnm_tab_analysis_rate(table.data(), static_cast<int>(table.size())), 8000);
  kvx::put_le16(table.data() + HNM_TAB_RATE_OFFSET, 16000);
  EXPECT_EQ(hnm_tab_analysis_rate(table.data(), static_cast<int>(table.size())), 16000);
  // A table cut to 22 bytes gives the rate 0, not the -1 of the sizing call.
  EXPECT_EQ(hnm_tab_analysis_rate(table.data(), 22), 0);
}

}  // namespace
