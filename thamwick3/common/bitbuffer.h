// The bit buffer of the lexicon coders: bits packed most significant first
// into a byte area of fixed capacity.
//
// Writing past the capacity drops the bits and reading past it gives zeros;
// both set `overrun`, so a coder can tell a string that did not fit or a
// value read beyond its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct BitBuffer {
  uint8_t* bytes;    // the byte area
  size_t capacity;   // bytes of the area
  uint8_t mask;      // 0x80 when no bit of the current byte is used
  uint32_t rack;     // the byte being filled or read
  size_t count;      // bytes written, or position of the next byte to read
  bool overrun;      // a bit was written or read past the capacity
};

void bits_output_start(BitBuffer* buffer, uint8_t* bytes, size_t capacity);
// Stores the rack as the next byte (dropped past the capacity) and starts a
// new one.
void bits_store_rack(BitBuffer* buffer);
// One bit; inline, as the coders write their output bit by bit.
inline void OutputBit(BitBuffer* buffer, int bit) {
  if (bit != 0) buffer->rack |= buffer->mask;
  buffer->mask = static_cast<uint8_t>(buffer->mask >> 1);
  if (buffer->mask == 0) bits_store_rack(buffer);
}
// The n low bits of value, from bit n - 1 down to bit 0.
void OutputBits(BitBuffer* buffer, uint32_t value, int n);
// Stores a partly filled byte (its remaining low bits 0); copies the bytes
// to destination (at least count bytes) when not null. Returns the count.
size_t bits_output_finish(BitBuffer* buffer, uint8_t* destination);

void bits_input_start(BitBuffer* buffer, const uint8_t* bytes, size_t capacity);
int InputBit(BitBuffer* buffer);
// The next n bits, the first read being the most significant.
uint32_t InputBits(BitBuffer* buffer, int n);

// Writes the n low bits of value, most significant first, as '0' and '1'.
void bits_dump(FILE* file, uint32_t value, int n);
