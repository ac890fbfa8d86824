// Coded harmonic-plus-noise packets (see hnm_packet.h).
#include "tessara/hnm/hnm_packet.h"

#include <algorithm>

#include "base/byteio.h"
#include "tessara/hnm/hnm_bits.h"
#include "tessara/hnm/hnm_tab.h"

namespace {

// These widths are shared by hnm_packet_info and hnm_write_packet, so a change applies to both
// directions at once.
constexpr int kIndexBits = 6;
constexpr int kDurationBits = 15;
constexpr int kF0Bits = 9;
constexpr int kEnergyBits = 8;

}  // namespace

// The result is gathered in a local and copied to out at the end, so a false return leaves out
// unchanged.
bool hnm_packet_info(const uint8_t* packet, int length, const uint8_t* table, int table_size, HnmPacketInfo* out) {
  if (packet == nullptr || length <= 0) return false;
  HnmBitReader header(packet, length);
  uint32_t index = 0;
  uint32_t flag = 0;
  uint32_t value = 0;
  HnmPacketInfo info;
  if (!header.read(kIndexBits, &index) || !header.read(1, &flag)) return false;
  info.index = static_cast<int>(index);
  if (flag == 0) {
    if (!header.read(kDurationBits, &value)) return false;
    info.duration_ms = static_cast<int>(value);
  }
  if (!header.read(1, &flag)) return false;
  if (flag == 0) {
    uint32_t end = 0;
    if (!header.read(kF0Bits, &value) || !header.read(kF0Bits, &end)) return false;
    info.f0_start = static_cast<int>(value);
    info.f0_end = static_cast<int>(end);
  }
  if (!header.read(1, &flag)) return false;
  // The energy values are not kept, but they must lie within the packet for the frames to be found
  // after them.
  if (flag == 0 && !header.skip(2 * kEnergyBits)) return false;

  HnmBlock block;
  if (!HnmTable(table, table_size).block(info.index, &block)) return false;

  // Count the frames: each is a flag bit (1 full, 0 reduced) followed by its
  // coefficient fields. Fewer than 8 bits left can only be padding.
  header.align();
  info.frames_byte = header.position() / 8;
  const int64_t remaining = length - info.frames_byte;
  HnmBitReader frames(packet + info.frames_byte, remaining);
  // A frame is counted when more than 8 bits are left at its flag. With 10 bytes and frames of 36
  // bits, flag included, the limit is 72: frames start at 0 and 36, and the count is 2. No
  // remaining bytes give a negative limit and no frames.
  const int64_t limit = remaining * 8 - 8;
  int64_t count = 0;
  for (int64_t pos = 0; pos < limit; ++count) pos += 1 + (frames.bit_at(pos) ? block.full_bits : block.reduced_bits);
  info.frames = static_cast<int>(std::min<int64_t>(count, 1 << 30));
  *out = info;
  return true;
}

int hnm_packet_samples(const uint8_t* packet, int length, const uint8_t* table, int table_size,
                       uint16_t rate) {
  HnmPacketInfo info;
  if (!hnm_packet_info(packet, length, table, table_size, &info)) return -1;
  // This also keeps the division by the frame count below from dividing by zero.
  if (info.frames == 0) return 0;
  const int factor = HnmTable(table, table_size).factor(info.index);
  const uint32_t duration =
      info.duration_ms >= 0 ? static_cast<uint32_t>(info.duration_ms) : static_cast<uint16_t>(info.frames * factor * 5);
  const int64_t samples = static_cast<int64_t>(duration) * rate / 1000;
  // Each frame gets the same whole number of samples: 3 frames over 100 ms at 16000 Hz share 1600
  // samples as 533 each, so the packet yields 1599.
  return static_cast<int>(info.frames * (samples / info.frames));
}

int hnm_tab_analysis_rate(const uint8_t* table, int table_size) {
  if (table == nullptr || table_size < HNM_TAB_RATE_OFFSET + 2) return 0;
  return kvx::get_le16(table + HNM_TAB_RATE_OFFSET);
}

std::vector<uint8_t> hnm_write_packet(const HnmHalf& half, int duration_ms, int f0_start, int f0_end) {
  HnmBitWriter w;
  w.put(static_cast<uint32_t>(half.index), kIndexBits);
  w.put(duration_ms < 0 ? 1 : 0, 1);
  // A longer duration is held to 32767 ms; otherwise its high bits would not fit the field.
  if (duration_ms >= 0) w.put(static_cast<uint32_t>(std::min(duration_ms, (1 << kDurationBits) - 1)), kDurationBits);
  // The two F0 values share one flag, so if either is negative neither is written.
  const bool f0 = f0_start >= 0 && f0_end >= 0;
  w.put(f0 ? 0 : 1, 1);
  if (f0) {
    w.put(static_cast<uint32_t>(std::min(f0_start, (1 << kF0Bits) - 1)), kF0Bits);
    w.put(static_cast<uint32_t>(std::min(f0_end, (1 << kF0Bits) - 1)), kF0Bits);
  }
  w.put(1, 1);  // no energy values
  // hnm_packet_info aligns at this same point before it looks for the first frame flag.
  w.align();
  w.copy(half.bits, 0, half.bit_count);
  w.align();
  return w.take();
}

std::vector<std::vector<uint8_t>> hnm_make_packets(const HnmHalf& previous, const HnmHalf& current, bool prosody,
                                                   int samples, int rate, int f0_first, int f0_last) {
  std::vector<std::vector<uint8_t>> packets;
  // a and b are the halves' natural lengths in steps of 5 ms, the weights for sharing the duration
  // and the F0 change.
  const int64_t a = static_cast<int64_t>(previous.frames) * previous.factor;
  const int64_t b = static_cast<int64_t>(current.frames) * current.factor;
  if (!prosody || a + b == 0 || rate <= 0) {
    if (a > 0) packets.push_back(hnm_write_packet(previous, -1, -1, -1));
    if (b > 0) packets.push_back(hnm_write_packet(current, -1, -1, -1));
    return packets;
  }
  const int64_t e = static_cast<int64_t>(samples) * 1000 / rate;
  // With a = 10, b = 30 and e = 200 ms the first half gets 50 ms. The second packet takes e -
  // first_ms, so rounding loses no millisecond between them.
  const int64_t first_ms = a * e / (a + b);
  const bool f0 = f0_first > 0 && f0_last > 0;
  // The F0 reached at the same point ends the first packet and starts the second: from 100 to 140
  // Hz with a = 10 and b = 30 it is 110. When a is 0 the split is f0_first.
  const int split = f0 ? static_cast<int>(f0_first + a * (f0_last - f0_first) / (a + b)) : -1;
  if (a > 0)
    packets.push_back(hnm_write_packet(previous, static_cast<int>(first_ms), f0 ? f0_first : -1, split));
  if (b > 0)
    packets.push_back(hnm_write_packet(current, static_cast<int>(e - first_ms), split, f0 ? f0_last : -1));
  return packets;
}
