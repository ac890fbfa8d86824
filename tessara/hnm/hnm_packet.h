// Sizing of coded harmonic-plus-noise packets.
//
// A packet (the payload of SYC_HNM_SIG) carries the coded frames of one unit
// half, preceded by a small bit-stream header: a 6-bit table index, an
// optional 15-bit duration in ms, optional start and end F0 (9 bits each) and
// optional energy values (two 8-bit values), each option announced by a flag
// bit that is 0 when the value follows. The header is padded to the next
// byte, the frames follow bit for bit, then padding to the byte. Bit fields
// are packed least significant bit first.
//
// The dequantisation table (the payload of SYC_HNM_QUANT_TAB, a copy of the
// voice's .tab file) gives, per table index, the frame factor (a frame lasts
// factor x 5 ms) and the bit widths of the coefficients of full and reduced
// frames; the audio output uses it to know how much audio a packet yields
// without decoding it.
#pragma once

#include <cstdint>
#include <vector>

// Offsets inside a dequantisation table.
inline constexpr int HNM_TAB_RATE_OFFSET = 21;    // u16 analysis sampling rate
inline constexpr int HNM_TAB_COEFS_OFFSET = 23;   // u8 coefficients per frame (n)
inline constexpr int HNM_TAB_BLOCKS_OFFSET = 25;  // first per-index block
inline constexpr int HNM_TAB_MAX_INDEX = 63;
// Coefficients 1 to 14 are absent from a reduced frame.
inline constexpr int HNM_REDUCED_GAP = 14;

// The number of 16-bit samples that the packet (length bytes) yields at the
// given output rate: frames x ((duration x rate / 1000) / frames), with the
// packet's own duration or, when it gives none, frames x factor x 5 ms. 0 for
// a packet without frames; -1 when the packet's header or the table block it
// names lies outside the bytes given (table_size bytes of table).
int hnm_packet_samples(const uint8_t* packet, int length, const uint8_t* table, int table_size,
                       uint16_t rate);

// The analysis sampling rate stored in a dequantisation table (u16 at byte
// 21); 0 when the table is too short to hold it.
int hnm_tab_analysis_rate(const uint8_t* table, int table_size);

// A packet's header and where its frames are.
struct HnmPacketInfo {
  int index = 0;
  int duration_ms = -1;  // -1: none
  int f0_start = -1;     // Hz, -1: none
  int f0_end = -1;
  int64_t frames_byte = 0;  // first byte of the frames
  int frames = 0;           // frames counted in the rest of the packet
};

// Reads a packet's header and counts its frames with the table block it
// names. False when the header or the block lies outside the bytes given.
bool hnm_packet_info(const uint8_t* packet, int length, const uint8_t* table, int table_size, HnmPacketInfo* out);

// One unit half for a packet: its table index, its frames and their bits.
struct HnmHalf {
  int index = 0;
  int factor = 0;           // frame factor of the index
  int frames = 0;
  const uint8_t* bits = nullptr;  // the half's bytes (frames from bit 0)
  int64_t bit_count = 0;          // bits of its frames
};

// Writes a packet: header (duration_ms and F0 values -1 for none), padding,
// the half's frame bits and padding.
std::vector<uint8_t> hnm_write_packet(const HnmHalf& half, int duration_ms, int f0_start, int f0_end);

// The packets of one phoneme: the previous unit's second half, then the
// current unit's first half, each only when it has frames. With prosody
// (`prosody` set) the phoneme's duration (samples at rate) is shared by the
// halves' lengths, and its F0 runs from f0_first to f0_last, split at the
// same point; without, the packets carry neither.
std::vector<std::vector<uint8_t>> hnm_make_packets(const HnmHalf& previous, const HnmHalf& current, bool prosody,
                                                   int samples, int rate, int f0_first, int f0_last);
