/*
 * Codes zero-ended strings as short bit strings and decodes them again, by arithmetic coding over
 * a table of cumulative counts. Encoder and decoder narrow the same 16-bit interval [low, high]
 * with the same formula and drop the same leading bits, so they stay in step only while both use
 * the same model. Encoding runs from start through the symbols and an end symbol to the flush;
 * decoding loads 16 bits, then finds and removes one symbol at a time until the end symbol. All
 * state between calls is in the caller's ArithCoder and BitBuffer.
 */
#include "thamwick3/common/arith.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint16_t kTop = 0x8000;
constexpr uint16_t kSecond = 0x4000;

// Narrows [low, high] to the symbol's part of it.
void narrow(ArithCoder* coder, const ArithRange& range) {
  // high is inclusive, hence the + 1 here and the - 1 below. The full interval is 65536 wide,
  // which needs 32 bits. high is set first because both lines need the old low. Example: counts 1
  // to 2 of 4 turn [0, 0xFFFF] into [0x4000, 0x7FFF].
  const uint32_t width = static_cast<uint32_t>(coder->high) - coder->low + 1;
  coder->high = static_cast<uint16_t>(coder->low + width * range.high / range.scale - 1);
  coder->low = static_cast<uint16_t>(coder->low + width * range.low / range.scale);
}

// The leading bits that low and high share (16 when they are equal): bits
// of the coding that no later symbol can change.
int settled_bits(const ArithCoder* coder) { return std::countl_zero(static_cast<uint16_t>(coder->high ^ coder->low)); }

// Shifts n bits out of low and high (n from 1 to 16); high takes in ones.
void shift(ArithCoder* coder, int n) {
  // The casts to 32 bits keep a shift by 16 defined; the cast back drops the bits that leave.
  coder->low = static_cast<uint16_t>(static_cast<uint32_t>(coder->low) << n);
  coder->high = static_cast<uint16_t>((static_cast<uint32_t>(coder->high) << n) | ((1u << n) - 1));
}

// Meant for bounds whose top bits differ: low then starts with 01 and high with 10. They can close
// in on 0x7FFF and 0x8000 without ever sharing a bit, which would leave too little width to tell
// symbols apart.
bool underflow_state(const ArithCoder* coder) { return (coder->low & kSecond) != 0 && (coder->high & kSecond) == 0; }

}  // namespace

// Equal neighbours pass: they give a symbol an empty range, so that symbol cannot be coded. The
// coding functions here do not call this check; it is up to the caller.
int arith_model_valid(const ArithModel* model) {
  for (int s = 0; s + 1 < ARITH_MODEL_COUNTS; ++s) {
    if (model->cum[s] > model->cum[s + 1]) return 0;
  }
  const uint16_t scale = model->cum[ARITH_MODEL_COUNTS - 1];
  return scale > 0 && scale <= ARITH_MAX_SCALE ? 1 : 0;
}

void arith_start_encoding(ArithCoder* coder) {
  coder->low = 0;
  coder->high = 0xFFFF;
  coder->underflow = 0;
}

void arith_encode_symbol(ArithCoder* coder, const ArithRange& range, BitBuffer* buffer) {
  narrow(coder, range);
  for (;;) {
    if ((coder->high & kTop) == (coder->low & kTop)) {
      OutputBit(buffer, coder->high & kTop);
      // Each bit held back in the underflow state turns out to be the opposite of the bit that
      // settles after it.
      for (; coder->underflow > 0; --coder->underflow) OutputBit(buffer, ~coder->high & kTop);
    } else if (underflow_state(coder)) {
      // Drops the second bit of both bounds and counts it for later. With the shift below, 0x7FFF
      // and 0x8000 become 0x7FFE and 0x8001, so the interval is wide again.
      ++coder->underflow;
      coder->low &= 0x3FFF;
      coder->high |= kSecond;
    } else {
      return;
    }
    shift(coder, 1);
  }
}

void arith_flush_encoder(ArithCoder* coder, BitBuffer* buffer) {
  // Low's second bit followed by its opposite picks a value inside the interval: 01 when low
  // starts with 00, 10 when it starts with 01. The loop runs once more than underflow to write
  // that opposite bit as well as those held back.
  OutputBit(buffer, coder->low & kSecond);
  for (int i = 0; i <= coder->underflow; ++i) OutputBit(buffer, ~coder->low & kSecond);
}

void arith_encode_string(ArithCoder* coder, const char* text, BitBuffer* buffer, const ArithModel* model) {
  arith_start_encoding(coder);
  for (const char* p = text; *p != '\0'; ++p) {
    arith_encode_symbol(coder, arith_symbol_range(static_cast<uint8_t>(*p), model), buffer);
  }
  // The coding carries no length; this symbol is what stops the decoder.
  arith_encode_symbol(coder, arith_symbol_range(ARITH_END_SYMBOL, model), buffer);
  arith_flush_encoder(coder, buffer);
  // The decoder reads 16 bits ahead, so it needs bits beyond the last symbol.
  OutputBits(buffer, 0, 16);
}

int arith_encode_key(ArithCoder* coder, const ArithModel* model, const char* text, uint8_t* destination,
                     int* length_out) {
  std::memset(destination, 0, ARITH_KEY_AREA);
  BitBuffer buffer;
  bits_output_start(&buffer, destination, ARITH_KEY_AREA);
  arith_encode_string(coder, text, &buffer, model);
  const size_t bytes = bits_output_finish(&buffer, nullptr);
  // Set even when the call fails, and it counts the closing zero bits that the returned length
  // leaves out.
  if (length_out != nullptr) *length_out = static_cast<int>(bytes);
  if (buffer.overrun || bytes < 2) return -1;
  // The 16 closing zero bits account for two bytes, so 10 bytes written give a key of 8, ended by
  // a zero byte.
  const size_t k = bytes - 2;
  destination[k] = 0;
  return static_cast<int>(k);
}

void arith_start_decoding(ArithCoder* coder, BitBuffer* buffer) {
  coder->code = static_cast<uint16_t>(InputBits(buffer, 16));
  coder->low = 0;
  coder->high = 0xFFFF;
}

uint16_t arith_current_count(const ArithCoder* coder, uint16_t scale) {
  const int32_t width = static_cast<int32_t>(coder->high) - coder->low + 1;
  if (width <= 0) return 0;  // only a damaged coding gets here
  // Inverse of narrow(), rounded to match it. On the full interval with scale 4, code 0x4000 gives
  // 65539 / 65536 = 1 and code 0x3FFF gives 65535 / 65536 = 0, just where count 1 begins.
  const int32_t count = ((static_cast<int32_t>(coder->code) - coder->low + 1) * scale - 1) / width;
  return static_cast<uint16_t>(count);
}

int arith_find_symbol(uint16_t count, const ArithModel* model, ArithRange* range) {
  // Counts compare as signed numbers: one of 0x8000 or more turns negative and, in a model whose
  // counts stay below 0x8000, ends at byte 0.
  const auto c = static_cast<int16_t>(count);
  int symbol = ARITH_END_SYMBOL;
  if (c < static_cast<int16_t>(model->cum[ARITH_END_SYMBOL])) {
    // The last byte of 1..255 whose range starts at or below c, else 0. The
    // counts of a valid model rise, so a binary search for the first count
    // above c finds it.
    int low = 1;
    // The test above has shown this count to lie above c, so the search always has an answer. With
    // counts 10 at 97 and 14 at 98, c = 12 stops at 98 and yields byte 97.
    int high = ARITH_END_SYMBOL;
    while (low < high) {
      const int middle = (low + high) / 2;
      if (static_cast<int16_t>(model->cum[middle]) <= c) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    symbol = low - 1;
  }
  if (range != nullptr) *range = arith_symbol_range(symbol, model);
  return symbol;
}

ArithRange arith_symbol_range(int symbol, const ArithModel* model) {
  return ArithRange{model->cum[symbol], model->cum[symbol + 1], model->cum[ARITH_MODEL_COUNTS - 1]};
}

void arith_build_symbol_table(const ArithModel* model, ArithSymbolTable* table) {
  // Counts from the model's scale upwards get the end symbol. The table holds for this model only
  // and must be built again for another.
  for (int count = 0; count <= ARITH_MAX_SCALE; ++count) {
    table->symbol[count] = static_cast<uint16_t>(arith_find_symbol(static_cast<uint16_t>(count), model, nullptr));
  }
}

void arith_remove_symbol(ArithCoder* coder, const ArithRange& range, BitBuffer* buffer) {
  narrow(coder, range);
  // The settled bits leave at once and the code takes in as many new ones;
  // in the underflow state one bit does.
  for (;;) {
    int bits = settled_bits(coder);
    if (bits == 0) {
      if (!underflow_state(coder)) return;
      // Takes the same step as the encoder: flipping the second bit and shifting moves code along
      // with low and high, so it keeps its place between them.
      coder->code ^= kSecond;
      coder->low &= 0x3FFF;
      coder->high |= kSecond;
      bits = 1;
    }
    shift(coder, bits);
    coder->code = static_cast<uint16_t>((static_cast<uint32_t>(coder->code) << bits) | InputBits(buffer, bits));
  }
}

int arith_decode_string(ArithCoder* coder, BitBuffer* buffer, uint8_t* output, size_t capacity,
                        const ArithModel* model, const ArithSymbolTable* table) {
  if (capacity == 0) return ARITH_DECODE_NO_END;
  arith_start_decoding(coder, buffer);
  output[0] = 0;
  const uint16_t scale = model->cum[ARITH_MODEL_COUNTS - 1];
  for (size_t n = 0;; ++n) {
    const uint16_t count = arith_current_count(coder, scale);
    const int symbol =
        table != nullptr && count <= ARITH_MAX_SCALE ? table->symbol[count] : arith_find_symbol(count, model, nullptr);
    const ArithRange range = arith_symbol_range(symbol, model);
    // Checked before the symbol is used, since past the end of the buffer it no longer comes from
    // real bits.
    if (buffer->overrun) return ARITH_DECODE_OVERRUN;
    if (symbol == ARITH_END_SYMBOL) return static_cast<int>(n);
    // Leaves room for this byte and the closing zero: a string of 3 bytes needs a capacity of 4.
    if (n + 1 >= capacity) return ARITH_DECODE_NO_END;
    arith_remove_symbol(coder, range, buffer);
    output[n] = static_cast<uint8_t>(symbol);
    output[n + 1] = 0;
  }
}

int arith_decode_value(const ArithModel* model, const uint8_t* bytes, size_t n, uint8_t* output, size_t capacity,
                       const ArithSymbolTable* table) {
  uint8_t area[ARITH_VALUE_MAX + ARITH_VALUE_PAD] = {};
  // Bytes beyond ARITH_VALUE_MAX are ignored. The zeros left in the area stand in for the closing
  // zero bits that arith_encode_key cuts off.
  if (n > ARITH_VALUE_MAX) n = ARITH_VALUE_MAX;
  if (n > 0) std::memcpy(area, bytes, n);
  BitBuffer buffer;
  bits_input_start(&buffer, area, sizeof area);
  ArithCoder coder{};
  return arith_decode_string(&coder, &buffer, output, capacity, model, table);
}

// Returns how many counts were read; anything below ARITH_MODEL_COUNTS means a short or bad file
// and leaves the rest of the model as it was. The order of the counts is left to
// arith_model_valid.
int arith_read_model(FILE* file, ArithModel* model) {
  int read = 0;
  for (; read < ARITH_MODEL_COUNTS; ++read) {
    long value = 0;
    if (std::fscanf(file, "%ld", &value) != 1) break;
    if (value < 0 || value > 0xFFFF) break;
    model->cum[read] = static_cast<uint16_t>(value);
  }
  return read;
}
