// Decoding a packet of coded output (see hnm_synth.h).
#include "tessara/hnm/hnm_packet.h"
#include "tessara/hnm/hnm_synth.h"
#include "tessara/hnm/hnm_tab.h"

// Parses the packet header, unpacks its frames with the table block it names and synthesises them
// as one segment. Synthesis advances the caller's state, so packets must be decoded in playing
// order.
int hnm_decode_packet(const uint8_t* packet, int length, const uint8_t* table, int table_size, HnmSynthState* state,
                      std::vector<int16_t>* out) {
  out->clear();
  HnmPacketInfo info;
  const HnmTable tab(table, table_size);
  HnmBlock block;
  if (!hnm_packet_info(packet, length, table, table_size, &info) || !tab.block(info.index, &block) ||
      tab.coefs() != state->coefs)
    return -1;
  if (info.frames == 0) return 0;
  std::vector<uint16_t> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(tab.coefs()));
  HnmBitReader bits(packet + info.frames_byte, length - info.frames_byte);
  if (hnm_decode_frames(block, tab.coefs(), &bits, info.frames, frames.data()) < 0) return -1;
  // Without a duration, a frame lasts factor x 5 ms: 10 frames at factor 2 and 8000 Hz give 800
  // samples.
  const int64_t total = info.duration_ms >= 0 ? int64_t{info.duration_ms} * state->rate / 1000
                                              : int64_t{info.frames} * block.factor * state->rate / 200;
  out->resize(static_cast<size_t>(total));
  const int n = hnm_synth_segment(out->data(), info.f0_start > 0 ? info.f0_start : -1,
                                  info.f0_end > 0 ? info.f0_end : -1, 100, 100, static_cast<int>(total), nullptr, state,
                                  frames.data(), info.frames, -1);
  // The segment drops the remainder of total / frames, so the unwritten tail is cut off.
  out->resize(static_cast<size_t>(n));
  return 0;
}
