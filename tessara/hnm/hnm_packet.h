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
