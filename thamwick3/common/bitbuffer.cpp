/*
 * Moves bits between integers and a byte area, highest bit first, through a one-byte rack and a
 * mask marking the next free or unread bit. Writing runs from bits_output_start through the bit
 * writers to bits_output_finish, which stores a last, partly filled byte. Reading begins with
 * bits_input_start and loads a byte whenever the mask stands at 0x80.
 */
#include "thamwick3/common/bitbuffer.h"

#include <algorithm>
#include <bit>

void bits_store_rack(BitBuffer* buffer) {
  if (buffer->count < buffer->capacity) {
    buffer->bytes[buffer->count++] = static_cast<uint8_t>(buffer->rack);
  } else {
    buffer->overrun = true;
  }
  buffer->rack = 0;
  buffer->mask = 0x80;
}

void bits_output_start(BitBuffer* buffer, uint8_t* bytes, size_t capacity) {
  *buffer = BitBuffer{bytes, capacity, 0x80, 0, 0, false};
}

void OutputBits(BitBuffer* buffer, uint32_t value, int n) {
  for (int bit = n - 1; bit >= 0; --bit) OutputBit(buffer, static_cast<int>((value >> bit) & 1u));
}

size_t bits_output_finish(BitBuffer* buffer, uint8_t* destination) {
  if (buffer->mask != 0x80) bits_store_rack(buffer);
  if (destination != nullptr && destination != buffer->bytes) {
    for (size_t i = 0; i < buffer->count; ++i) destination[i] = buffer->bytes[i];
  }
  return buffer->count;
}

void bits_input_start(BitBuffer* buffer, const uint8_t* bytes, size_t capacity) {
  // The reader never writes through bytes.
  *buffer = BitBuffer{const_cast<uint8_t*>(bytes), capacity, 0x80, 0, 0, false};
}

int InputBit(BitBuffer* buffer) { return static_cast<int>(InputBits(buffer, 1)); }

uint32_t InputBits(BitBuffer* buffer, int n) {
  // As many bits at a time as are left in the rack; a new byte is read when
  // none is.
  uint32_t value = 0;
  while (n > 0) {
    if (buffer->mask == 0x80) {
      if (buffer->count < buffer->capacity) {
        buffer->rack = buffer->bytes[buffer->count];
      } else {
        buffer->rack = 0;
        buffer->overrun = true;
      }
      ++buffer->count;
    }
    // The bit width of the mask is the number of unread bits in the rack. With mask 0x10, 5 bits
    // are left, so a request for 7 takes those 5 now and the other 2 from the top of the next
    // byte.
    const int room = std::bit_width(buffer->mask);
    const int take = std::min(room, n);
    n -= take;
    value = (value << take) | ((buffer->rack >> (room - take)) & ((1u << take) - 1));
    buffer->mask = static_cast<uint8_t>(buffer->mask >> take);
    if (buffer->mask == 0) buffer->mask = 0x80;
  }
  return value;
}

void bits_dump(FILE* file, uint32_t value, int n) {
  for (int bit = n - 1; bit >= 0; --bit) std::fputc(((value >> bit) & 1u) != 0 ? '1' : '0', file);
}
