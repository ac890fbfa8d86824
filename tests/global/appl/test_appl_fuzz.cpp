// Outside data through the text form and the byte-order conversion: random
// and truncated payloads, counts and offsets larger than the payload, and
// random text lines. Each payload lives in a block of exactly its size, so
// the sanitizer build catches any read or write past it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "global/appl/appl.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// Kinds are listed by number so that kinds without a name are covered too: 44, for one, renders as
// SYC_?_44.
const int16_t kKinds[] = {
    1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 51, 52, 55, 56, 62,
    63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 83, 84, 85, 100, 105, 109, 110,
    120, 123, 124, 125, 126, 127, 132, 133, 134, 140, 257, 288, 289, 896, 897, 898, 928, 960, 961, 962, 963,
    964, 965, 966, 967, 968, 969, 970, 971, 44, 999, -3};

TEST(AppliFuzzTest, RandomPayloadsRenderAndSwapWithinTheirBounds) {
  TestEngine te;
  // A fixed seed repeats the same payloads on each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 20, 21, 27, 28, 31, 64, 300, 301, 656, 657, 1291, 1292, 2000};
  for (int16_t kind : kKinds) {
    for (int size : sizes) {
      // Rounds 0 and 3 keep the random bytes. Round 1 turns 16-bit and 32-bit fields into -1, and
      // round 2 turns them into 32639 and 2139062143, far beyond the largest payload of 2000
      // bytes.
      for (int round = 0; round < 4; ++round) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(size)]);
        for (int i = 0; i < size; ++i) block[static_cast<size_t>(i)] = static_cast<uint8_t>(byte(rng));
        if (round == 1) std::memset(block.get(), 0xFF, static_cast<size_t>(size));  // counts of -1
        if (round == 2) std::memset(block.get(), 0x7F, static_cast<size_t>(size));  // huge counts
        SycItem item = SycItemWithPayload(kind, static_cast<int16_t>(size), block.get());
        const char* line = item_to_text(te.get(), item, 1, 1);
        // Strictly less, because the closing NUL needs a place in the line buffer too.
        ASSERT_LT(std::strlen(line), static_cast<size_t>(SYC_TEXT_LINE_SIZE));
        item_to_text(te.get(), item, 0, 0);
        // Where the first swap converts a count, the second one meets it in the other byte order,
        // so bounds are tried with both readings.
        item_swap(&item);
        item_swap(&item);
        // The same kind without a payload: the 32 random bits sit in the item itself and take the
        // other path through rendering and swapping.
        SycItem value = SycItemMake(kind, static_cast<int32_t>(rng()));
        item_to_text(te.get(), value, 1, 1);
        item_swap(&value);
      }
    }
  }
}

TEST(AppliFuzzTest, RandomLinesNeverStopTheReader) {
  TestEngine te;
  std::mt19937 rng(777);
  const char* heads[] = {"SYC_SGM",  "SYC_TXT",    "SYC_LNGST", "SYC_PHO",   "SYC_PRO",       "SYC_CRY",
                         "SYC_PARAM", "SYC_PAROLA", "SYC_VOX",   "SYC_ALPHA", "SYC_DEF_SPELL", "SYC_FLUSH",
                         "SYC_SIL",  "SYC_",       "SYC_ALL_GROUP", ""};
  // The alphabet has no newline, so each pass of the loop below adds exactly one line to the text.
  const std::string alphabet = " \t,[]#{}:=\\0123456789-abcXYZ%()";
  std::string text;
  int expected_lines = 0;
  for (int n = 0; n < 3000; ++n) {
    std::string line = heads[rng() % std::size(heads)];
    // With the longest head of 13 characters, 699 more and the newline, a line has at most 713
    // bytes. The reader cuts text lines into pieces of up to 511 bytes, so one line gives two
    // items at most, which is the bound checked at the end.
    const int len = static_cast<int>(rng() % 700);
    for (int i = 0; i < len; ++i) line += alphabet[rng() % alphabet.size()];
    text += line + "\n";
    ++expected_lines;
  }
  SycTask* task = te.task(SYC_ITF_EXT, SYC_ITF_NULL);
  SycPlainIn in{};
  // The stream reads directly from the string's buffer, so text must stay alive and unchanged
  // until fclose.
  in.stream = fmemopen(text.data(), text.size(), "r");
  int items = 0;
  for (;;) {
    SycItem item = plain_read_item(task, &in);
    // Refused lines are skipped inside the reader, so SYC_FIN here means the end of the text and
    // not a bad line.
    if (item.kind == SYC_FIN) break;
    ASSERT_LE(SycItemSize(item), SYC_PLAIN_DATA_SIZE);
    item_to_text(te.get(), item, 1, 1);
    ++items;
  }
  std::fclose(in.stream);
  EXPECT_GT(items, 0);
  EXPECT_LE(items, 2 * expected_lines);
}

}  // namespace
