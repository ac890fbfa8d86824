// The 16-bit integer arithmetic coder of the English lexicon: keys (words)
// and values (strings of value symbols) coded over one fixed model of 257
// symbols, the 256 byte values and an end symbol.
//
// The coder's registers live in an ArithCoder that the caller owns for one
// encode or decode call (on its stack), so engine instances never share
// them. All arithmetic is 16- and 32-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "thamwick3/common/bitbuffer.h"

inline constexpr int ARITH_SYMBOLS = 257;         // byte values and the end symbol
inline constexpr int ARITH_END_SYMBOL = 256;
inline constexpr int ARITH_MODEL_COUNTS = 258;    // cum[0..257]
inline constexpr int ARITH_MAX_SCALE = 16383;     // cum[257] stays below 16384
inline constexpr size_t ARITH_KEY_AREA = 256;     // area of a key's coding

// Cumulative counts: byte s owns [cum[s], cum[s+1]), the end symbol
// [cum[256], cum[257]); the scale is cum[257].
struct ArithModel {
  uint16_t cum[ARITH_MODEL_COUNTS];
};
static_assert(sizeof(ArithModel) == 516, "the model keeps its 516-byte static-data layout");

struct ArithRange {
  uint16_t low;
  uint16_t high;
  uint16_t scale;
};

struct ArithCoder {
  uint16_t code;       // decoding only
  uint16_t low;
  uint16_t high;
  int32_t underflow;   // encoding only
};

// 1 when the counts do not decrease and 0 < cum[257] < 16384.
int arith_model_valid(const ArithModel* model);

void arith_start_encoding(ArithCoder* coder);
void arith_encode_symbol(ArithCoder* coder, const ArithRange& range, BitBuffer* buffer);
void arith_flush_encoder(ArithCoder* coder, BitBuffer* buffer);
// Codes the text and the end symbol, flushes and adds 16 zero bits into a
// bit buffer the caller has started.
void arith_encode_string(ArithCoder* coder, const char* text, BitBuffer* buffer, const ArithModel* model);
// The key of a text: its coding over a zeroed ARITH_KEY_AREA-byte area less
// the last two bytes. destination (ARITH_KEY_AREA bytes) receives the k key
// bytes followed by a 0. Returns k, or -1 when the coding does not fit the
// area; *length_out (when not null) receives the bytes coded.
int arith_encode_key(ArithCoder* coder, const ArithModel* model, const char* text, uint8_t* destination,
                     int* length_out);

void arith_start_decoding(ArithCoder* coder, BitBuffer* buffer);
uint16_t arith_current_count(const ArithCoder* coder, uint16_t scale);
// The symbol of a count and its range (counts compared as signed 16-bit).
// The model must be valid (arith_model_valid, as the lexicon loader checks);
// any other model still gives a symbol of 0..256.
int arith_find_symbol(uint16_t count, const ArithModel* model, ArithRange* range);
ArithRange arith_symbol_range(int symbol, const ArithModel* model);

// The symbols of the counts 0 .. ARITH_MAX_SCALE under one model, as
// arith_find_symbol gives them: a decoder reads a count's symbol instead of
// searching the model for it.
struct ArithSymbolTable {
  uint16_t symbol[ARITH_MAX_SCALE + 1];
};
void arith_build_symbol_table(const ArithModel* model, ArithSymbolTable* table);
void arith_remove_symbol(ArithCoder* coder, const ArithRange& range, BitBuffer* buffer);

// Results of the value decoders.
enum : int {
  ARITH_DECODE_OVERRUN = -1,  // the decoder read past the value's area
  ARITH_DECODE_NO_END = -2,   // the output filled up before the end symbol
};

// Decodes symbols up to the end symbol into output (capacity bytes, NUL
// terminated) from a bit buffer the caller has set up: the number of symbols,
// or one of the results above. table, when not null, is the model's symbol
// table.
int arith_decode_string(ArithCoder* coder, BitBuffer* buffer, uint8_t* output, size_t capacity,
                        const ArithModel* model, const ArithSymbolTable* table = nullptr);

// The largest coded value and the zero bytes the decoder reads beyond it.
inline constexpr size_t ARITH_VALUE_MAX = 254;
inline constexpr size_t ARITH_VALUE_PAD = 4;
// Decodes a value of n bytes (at most ARITH_VALUE_MAX) into output.
int arith_decode_value(const ArithModel* model, const uint8_t* bytes, size_t n, uint8_t* output, size_t capacity,
                       const ArithSymbolTable* table = nullptr);

// Reads 258 decimal integers into the model: the count read (258 when the
// file held them all).
int arith_read_model(FILE* file, ArithModel* model);
