/*
 * Checks request frames in both directions. COutFrame collects header words, a command character
 * and up to four items, and GetWPTrm hands out the finished block: a 56-byte header, the items
 * packed together and four spare bytes, so the total is 60 plus the item lengths. SwapWPTrm turns
 * such a block into the other byte order in place. ParseWPTrm checks received bytes and finds the
 * items in them again.
 */
#include "client/outframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byteio.h"

using namespace kvx::wire;

namespace {

// Returns a copy, so an image taken earlier can still be compared after the frame has changed,
// grown or been swapped.
std::vector<unsigned char> image(COutFrame& frame) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(frame.GetWPTrm());
  return {bytes, bytes + frame.Total()};
}

uint32_t word(const std::vector<unsigned char>& img, size_t off) { return kvx::get_le32(&img[off]); }

TEST(OutFrame, EmptyFrameIsSixtyBytesWithNoItems) {
  COutFrame frame;
  ASSERT_EQ(frame.InitOk(), 1);
  EXPECT_EQ(frame.Capacity(), 1084u);
  const auto img = image(frame);
  ASSERT_EQ(img.size(), 60u);
  EXPECT_EQ(word(img, kReqTotal), 60u);
  EXPECT_EQ(word(img, kReqBase), 60u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(word(img, kReqItemLengths + 4 * k), 0u);
  // Bytes 0 to 7 hold the total and the base; everything after them starts as zero.
  for (size_t off = 8; off < 60; ++off) EXPECT_EQ(img[off], 0) << off;
}

TEST(OutFrame, SayTextAbcIsSixtyFourBytes) {
  COutFrame frame;
  frame.SetWord(kReqCode, WP_SAYTEXT);
  // The length 4 includes the terminating zero. 56 header bytes, 4 of text and 4 spare make 64.
  ASSERT_EQ(frame.AddData("abc", 4), 1);
  frame.SetWord(kReqWord24, 4);
  const auto img = image(frame);
  ASSERT_EQ(img.size(), 64u);
  EXPECT_EQ(word(img, kReqTotal), 64u);
  EXPECT_EQ(word(img, kReqCode), WP_SAYTEXT);
  EXPECT_EQ(word(img, kReqWord24), 4u);
  EXPECT_EQ(word(img, kReqItemLengths), 4u);
  EXPECT_EQ(std::memcmp(&img[56], "abc", 4), 0);
  EXPECT_EQ(word(img, 60), 0u);  // spare
}

TEST(OutFrame, FifthItemIsRefusedAndFrameUnchanged) {
  COutFrame frame;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(frame.AddData("xy", 2), 1);
  const auto before = image(frame);
  EXPECT_EQ(frame.AddData("z", 1), 0);
  EXPECT_EQ(image(frame), before);
  // Four items of two bytes give 60 + 8 = 68, so there is no padding between them.
  EXPECT_EQ(frame.ItemCount(), 4u);
  // Items are packed one after the other.
  EXPECT_EQ(before.size(), 68u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(word(before, kReqItemLengths + 4 * k), 2u);
}

TEST(OutFrame, GrowsForLargeItemsAndClearResets) {
  COutFrame frame(10);
  // The constructor's argument counts item bytes, and the capacity adds the 60 fixed ones. Adding
  // 3000 bytes then forces the buffer to grow to 3060 or more.
  EXPECT_EQ(frame.Capacity(), 70u);
  std::vector<unsigned char> big(3000, 0x5A);
  ASSERT_EQ(frame.AddData(big.data(), big.size()), 1);
  EXPECT_GE(frame.Capacity(), 3060u);
  const auto img = image(frame);
  EXPECT_EQ(word(img, kReqTotal), 3060u);
  EXPECT_EQ(img[56 + 2999], 0x5A);
  frame.Clear();
  EXPECT_EQ(image(frame).size(), 60u);
  EXPECT_EQ(frame.ItemCount(), 0u);
}

TEST(OutFrame, CommandCharacterAndValue) {
  COutFrame frame;
  frame.SetWord(kReqCode, WP_SENDRQT);
  frame.SetCommand('S');
  frame.SetWord(kReqWord24, 150);
  const auto img = image(frame);
  EXPECT_EQ(img[20], 'S');
  EXPECT_EQ(img[21], 0);
  EXPECT_EQ(word(img, kReqWord24), 150u);
}

TEST(OutFrame, SwapReversesEveryHeaderWordButTheCommandCharacter) {
  COutFrame frame;
  frame.SetWord(kReqCode, WP_SENDRQT);
  // The bytes of this value all differ, so a partial or wrong reversal is visible.
  frame.SetWord(kReqHandle, 0x01020304);
  frame.SetWord(kReqWord16, 0x11223344);
  frame.SetCommand('S');
  frame.SetWord(kReqWord24, 150);
  ASSERT_EQ(frame.AddData("hi", 3), 1);
  _WPTrm* trm = frame.GetWPTrm();
  const auto before = image(frame);
  // The total, 60 + 3, is returned because the word in the header can no longer be read in native
  // order after the swap.
  EXPECT_EQ(COutFrame::SwapWPTrm(trm), 63u);
  const auto* after = trm->header;
  for (size_t off = 0; off < 56; off += 4) {
    // The command is a single character in the first byte of its word. Reversing the word would
    // move it from offset 20 to 23.
    if (off == kReqCommand) {
      EXPECT_EQ(std::memcmp(after + off, &before[off], 4), 0);
    } else {
      EXPECT_EQ(kvx::get_be32(after + off), word(before, off)) << off;
    }
  }
  EXPECT_EQ(std::memcmp(after + 56, "hi", 3), 0);  // items stay
}

struct ParseCase {
  const char* name;
  std::vector<uint32_t> header;  // total, then item lengths at 40..52
  size_t len;                    // bytes available
  FrameCheck expected;
};

std::vector<unsigned char> raw_frame(uint32_t total, std::vector<uint32_t> items, size_t len) {
  // Never smaller than a header while the words are written, even for a length of 3; the cut to
  // the wanted length comes afterwards.
  std::vector<unsigned char> buf(std::max<size_t>(len, 60), 0);
  kvx::put_le32(&buf[0], total);
  kvx::put_le32(&buf[4], 60);
  for (size_t k = 0; k < items.size(); ++k) kvx::put_le32(&buf[40 + 4 * k], items[k]);
  buf.resize(len);
  return buf;
}

TEST(OutFrame, ParseChecksTotalsAndItemLengths) {
  // Short means that more bytes could still complete the frame, Bad that none could. Items are
  // summed against the total: 60 + 6 + 6 is 72, beyond 70. In the last case 4 + 0xFFFFFFFD wraps
  // to 1 in 32 bits, so a plain 32-bit sum would wrongly pass.
  const ParseCase cases[] = {
      {"empty frame", {60}, 60, FrameCheck::Ok},
      {"total below header", {56}, 60, FrameCheck::Bad},
      {"zero total", {0}, 60, FrameCheck::Bad},
      {"total beyond maximum", {0xFFFFFFF0u}, 60, FrameCheck::Bad},
      {"fewer bytes than total", {100}, 60, FrameCheck::Short},
      {"length word incomplete", {60}, 3, FrameCheck::Short},
      {"item fits", {64, 4}, 64, FrameCheck::Ok},
      {"item beyond total", {64, 5}, 64, FrameCheck::Bad},
      {"items add up beyond total", {70, 6, 6}, 70, FrameCheck::Bad},
      {"huge item length", {64, 0xFFFFFFFFu}, 64, FrameCheck::Bad},
      {"second huge after first", {64, 4, 0xFFFFFFFDu}, 64, FrameCheck::Bad},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> items(c.header.begin() + 1, c.header.end());
    const auto buf = raw_frame(c.header[0], items, c.len);
    WPTrmView view;
    EXPECT_EQ(ParseWPTrm(buf.data(), buf.size(), view), c.expected) << c.name;
  }
}

TEST(OutFrame, ParseFindsItemsAfterEmptyOnes) {
  COutFrame frame;
  frame.SetWord(kReqCode, WP_OPEN);
  frame.SetWord(kReqWord16, 1);
  ASSERT_EQ(frame.AddData("ab", 2), 1);
  // An empty item still takes up a slot. The third item must therefore be found at index 2,
  // although its bytes start at offset 58, right after "ab".
  ASSERT_EQ(frame.AddData(nullptr, 0), 1);
  ASSERT_EQ(frame.AddData("cde", 3), 1);
  const auto img = image(frame);
  WPTrmView view;
  ASSERT_EQ(ParseWPTrm(img.data(), img.size(), view), FrameCheck::Ok);
  EXPECT_EQ(view.code, WP_OPEN);
  EXPECT_EQ(view.word16, 1u);
  ASSERT_EQ(view.items[0].size(), 2u);
  EXPECT_TRUE(view.items[1].empty());
  ASSERT_EQ(view.items[2].size(), 3u);
  EXPECT_EQ(std::memcmp(view.items[2].data(), "cde", 3), 0);
}

}  // namespace
