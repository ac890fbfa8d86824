// The bit buffer and the arithmetic coder.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "thamwick3/common/arith.h"

namespace {

// Gives each byte and the end symbol an interval of width one: symbol s covers s up to s + 1, and
// the total is 257.
ArithModel uniform() {
  ArithModel model{};
  for (int s = 0; s <= 256; ++s) model.cum[s] = static_cast<uint16_t>(s);
  model.cum[257] = 257;
  return model;
}

// A skewed model: lower-case letters common, the end symbol rare.
ArithModel skewed() {
  ArithModel model{};
  // The 26 letters take 500 each and the other 230 bytes 3, so cum[256] is 13690 and the total
  // 13692, below the 16384 that ModelsAreChecked expects to be refused.
  for (int s = 0; s < 256; ++s) model.cum[s + 1] = static_cast<uint16_t>(model.cum[s] + (s >= 'a' && s <= 'z' ? 500 : 3));
  model.cum[257] = static_cast<uint16_t>(model.cum[256] + 2);
  return model;
}

// Codes the text and decodes it twice, by model search and by symbol table, and expects the same
// result. A failed decode returns an empty string, which would look right for an empty text, so
// the length check in here is what reports it.
std::string round_trip(const ArithModel& model, const std::string& text) {
  uint8_t area[ARITH_VALUE_MAX] = {};
  BitBuffer out;
  bits_output_start(&out, area, sizeof area);
  ArithCoder coder{};
  arith_encode_string(&coder, text.c_str(), &out, &model);
  const size_t n = bits_output_finish(&out, nullptr);
  EXPECT_FALSE(out.overrun);
  uint8_t decoded[ARITH_VALUE_MAX + 2];
  const int got = arith_decode_value(&model, area, n, decoded, sizeof decoded);
  EXPECT_EQ(got, static_cast<int>(text.size()));
  auto table = std::make_unique<ArithSymbolTable>();
  arith_build_symbol_table(&model, table.get());
  uint8_t looked_up[ARITH_VALUE_MAX + 2];
  EXPECT_EQ(arith_decode_value(&model, area, n, looked_up, sizeof looked_up, table.get()), got);
  if (got >= 0) {
    // One byte more than the text is compared, to take in the terminating NUL that the string made
    // below depends on.
    EXPECT_EQ(std::memcmp(decoded, looked_up, static_cast<size_t>(got) + 1), 0);
  }
  return got >= 0 ? std::string(reinterpret_cast<char*>(decoded)) : "";
}

// Decoding through the model's symbol table gives what the search of the
// model gives, on any bytes (damaged codings included).
TEST(ArithCoder, TheSymbolTableDecodesAsTheModelSearch) {
  for (const ArithModel& model : {uniform(), skewed()}) {
    auto table = std::make_unique<ArithSymbolTable>();
    arith_build_symbol_table(&model, table.get());
    // A fixed seed makes the same bytes on each run, so a failing trial number can be repeated.
    uint32_t seed = 12345;
    for (int trial = 0; trial < 300; ++trial) {
      uint8_t bytes[24];
      for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
      }
      // Lengths go round from 1 to 24: trial 23 uses 24 bytes and trial 24 uses 1 again.
      const size_t n = 1 + static_cast<size_t>(trial) % sizeof bytes;
      uint8_t searched[64];
      uint8_t looked_up[64];
      const int a = arith_decode_value(&model, bytes, n, searched, sizeof searched);
      const int b = arith_decode_value(&model, bytes, n, looked_up, sizeof looked_up, table.get());
      ASSERT_EQ(a, b) << trial;
      if (a >= 0) {
        EXPECT_EQ(std::memcmp(searched, looked_up, static_cast<size_t>(a) + 1), 0) << trial;
      }
    }
  }
}

TEST(BitBuffer, BitsInAndOutMostSignificantFirst) {
  uint8_t area[4] = {};
  BitBuffer out;
  bits_output_start(&out, area, sizeof area);
  OutputBits(&out, 0x5, 3);
  // 101 and then nine ones make 1011 1111 1111, filled with zeros to two bytes: BF F0.
  OutputBits(&out, 0x1FF, 9);
  EXPECT_EQ(bits_output_finish(&out, nullptr), 2u);
  EXPECT_EQ(area[0], 0xBF);
  EXPECT_EQ(area[1], 0xF0);
  BitBuffer in;
  bits_input_start(&in, area, 2);
  EXPECT_EQ(InputBits(&in, 3), 5u);
  EXPECT_EQ(InputBits(&in, 9), 0x1FFu);
  // These are the four filling bits of the second byte, so reading them is no overrun yet.
  EXPECT_EQ(InputBits(&in, 4), 0u);
  EXPECT_FALSE(in.overrun);
  EXPECT_EQ(InputBits(&in, 8), 0u);  // past the bytes: zeros
  EXPECT_TRUE(in.overrun);
  BitBuffer full;
  bits_output_start(&full, area, 1);
  OutputBits(&full, 0xFFFF, 16);
  EXPECT_TRUE(full.overrun);
}

TEST(Arith, TextsComeBack) {
  for (const ArithModel& model : {uniform(), skewed()}) {
    for (const char* text : {"", "a", "cat", "tomato", "\x01\xff\x80 mixed Bytes", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
      EXPECT_EQ(round_trip(model, text), text);
    }
  }
  std::string all;
  // Byte 0 is left out because the text is passed as a C string and would end there.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(round_trip(uniform(), all.substr(0, 200)), all.substr(0, 200));
}

TEST(Arith, KeysDropTheirLastTwoBytes) {
  const ArithModel model = skewed();
  uint8_t key[ARITH_KEY_AREA];
  int coded = 0;
  ArithCoder coder{};
  const int k = arith_encode_key(&coder, &model, "cat", key, &coded);
  EXPECT_EQ(k, coded - 2);
  EXPECT_EQ(key[k], 0);
  // Same text, same key; another text, another key.
  uint8_t again[ARITH_KEY_AREA];
  EXPECT_EQ(arith_encode_key(&coder, &model, "cat", again, nullptr), k);
  EXPECT_EQ(std::memcmp(key, again, static_cast<size_t>(k)), 0);
  EXPECT_NE(arith_encode_key(&coder, &model, "cats", again, nullptr), -1);
  // A text too long for the area does not code.
  const std::string huge(400, '\x01');
  // Byte 1 has 3 parts in 13692, about 12 bits, so 400 of them need some 600 bytes.
  EXPECT_EQ(arith_encode_key(&coder, &model, huge.c_str(), again, nullptr), -1);
}

TEST(Arith, SymbolSearch) {
  const ArithModel model = skewed();
  ArithRange range{};
  EXPECT_EQ(arith_find_symbol(model.cum[256], &model, &range), ARITH_END_SYMBOL);
  EXPECT_EQ(range.low, model.cum[256]);
  EXPECT_EQ(range.scale, model.cum[257]);
  EXPECT_EQ(arith_find_symbol(0, &model, &range), 0);
  // cum['c'] is 97 * 3 + 2 * 500 = 1291 and cum['d'] is 1791, so 1291 to 1790 belong to 'c'; the
  // high end is not part of the interval.
  EXPECT_EQ(arith_find_symbol(model.cum['c'], &model, &range), 'c');
  EXPECT_EQ(arith_find_symbol(static_cast<uint16_t>(model.cum['d'] - 1), &model, &range), 'c');
  EXPECT_EQ(range.high, model.cum['d']);
}

TEST(Arith, ModelsAreChecked) {
  ArithModel model = uniform();
  EXPECT_TRUE(arith_model_valid(&model));
  model.cum[257] = 16384;
  EXPECT_FALSE(arith_model_valid(&model));
  model = uniform();
  // 300 is more than the entries after it, so the running totals no longer rise.
  model.cum[10] = 300;
  EXPECT_FALSE(arith_model_valid(&model));
  ArithModel empty{};
  EXPECT_FALSE(arith_model_valid(&empty));
}

TEST(Arith, AValueWithoutEndIsRefused) {
  const ArithModel model = skewed();
  uint8_t zeros[ARITH_VALUE_MAX] = {};
  uint8_t decoded[ARITH_VALUE_MAX + 2];
  // Zero bits decode into byte 0 forever: the decoder runs past the value's
  // area or fills its output, and says which.
  const int got = arith_decode_value(&model, zeros, sizeof zeros, decoded, sizeof decoded);
  EXPECT_TRUE(got == ARITH_DECODE_OVERRUN || got == ARITH_DECODE_NO_END) << got;
  // With room for three bytes the output fills first, so here the answer is fixed.
  EXPECT_EQ(arith_decode_value(&model, zeros, 4, decoded, 3), ARITH_DECODE_NO_END);
}

}  // namespace
