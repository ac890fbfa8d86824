// Ring links between tasks, and the payload operations of readers and
// writers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

struct RingPair {
  TestEngine te;
  SycTask* writer;
  SycTask* reader;
  RingPair() {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    EXPECT_EQ(SykOpenIn(reader, nullptr), 1);
    TestEngine::link(writer, reader);
  }
  SycItem owned_text(const char* text) {
    SycItem item{SYC_TXT, static_cast<int16_t>(std::strlen(text)), 0};
    EXPECT_GT(SycTake(writer, &item), 0);
    std::memcpy(SycItemPayload(item), text, std::strlen(text));
    return item;
  }
};

// The slots hold 1799 items; what a writer writes beyond them waits in the
// ring's overflow (a module that writes a long sentence in one step), up to
// its bound, where the ring refuses the item as full.
TEST(SycRingTest, ItemsBeyondThe1799SlotsWaitInOrderUpToTheOverflowBound) {
  RingPair p;
  for (int i = 0; i < SYC_GO_MAX_ITEM - 1; ++i) {
    SycItem item = SycItemMake(SYC_SIL, i);
    ASSERT_EQ(SycPut(p.writer, &item), SYC_ITEM_WIRE_SIZE) << i;
  }
  int room = 0;
  EXPECT_EQ(SycPutRoom(p.writer, &room), 0);
  EXPECT_EQ(room, -1);
  const int total = SYC_GO_MAX_ITEM - 1 + SYC_RING_OVERFLOW_MAX;
  for (int i = SYC_GO_MAX_ITEM - 1; i < total; ++i) {
    SycItem item = SycItemMake(SYC_SIL, i);
    ASSERT_EQ(SycPut(p.writer, &item), SYC_ITEM_WIRE_SIZE) << i;
  }
  EXPECT_EQ(p.writer->status, 0u);
  EXPECT_EQ(SycPutRoom(p.writer, nullptr), 0);

  SycItem extra = SycItemMake(SYC_SIL, 1);
  EXPECT_EQ(SycPut(p.writer, &extra), -1);
  EXPECT_EQ(p.writer->status & 0x60u, 0x60u);
  EXPECT_NE(p.te.messages().find("-> full buffer in SycPut()/SYC_ITF_BUFT. Increase SYC_GO_MAX_ITEM value ( greater "
                                 "than " + std::to_string(total) + ") in global/syc/sykimpl\n"),
            std::string::npos);

  // Everything written is read back in order.
  for (int i = 0; i < total; ++i) {
    SycItem got = SycGet(p.reader);
    ASSERT_EQ(got.kind, SYC_SIL);
    ASSERT_EQ(SycItemValue(got), i);
  }
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);
  EXPECT_EQ(p.reader->input_idle, 1);
}

// Reads and writes that alternate while the overflow holds items keep the
// order, and payloads waiting there keep their bytes (a borrowed payload
// is copied as it is written).
TEST(SycRingTest, OverflowKeepsOrderAndPayloadsAcrossReadsAndWrites) {
  RingPair p;
  int written = 0;
  int read = 0;
  const auto write = [&](int n) {
    for (int i = 0; i < n; ++i, ++written) {
      char text[16];
      const int length = std::snprintf(text, sizeof text, "%d", written);
      SycItem item = SycItemWithPayload(SYC_TXT, static_cast<int16_t>(length), text);
      ASSERT_GT(SycPut(p.writer, &item), 0) << written;
    }
  };
  const auto take = [&](int n) {
    for (int i = 0; i < n; ++i, ++read) {
      SycItem got = SycGet(p.reader);
      ASSERT_EQ(got.kind, SYC_TXT) << read;
      char text[16] = {};
      ASSERT_GT(SycRead(p.reader, text, sizeof text - 1), 0);
      ASSERT_EQ(std::to_string(read), text);
    }
  };
  write(SYC_GO_MAX_ITEM + 500);
  take(700);
  write(1000);
  take(written - read);
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);
  // Items left in the slots and the overflow are freed with the ring (the
  // sanitizer build checks that nothing leaks).
  write(SYC_GO_MAX_ITEM + 10);
}

// The ring of a closed input is kept by the engine and serves the next
// input it opens, as empty as a new one: what was left in its slots and
// its overflow is freed with the close (the sanitizer build checks that
// nothing leaks), and the new reader reads only what its writer writes.
TEST(SycRingTest, ARingGivenBackAtCloseServesTheNextInputEmpty) {
  RingPair p;
  for (int i = 0; i < SYC_GO_MAX_ITEM + 5; ++i) {
    SycItem item = p.owned_text("left");
    ASSERT_GT(SycPut(p.writer, &item), 0) << i;
  }
  SycGet(p.reader);
  SycGet(p.reader);
  void* const ring = p.reader->in_stream;
  p.writer->out_stream = nullptr;
  p.writer->out_state = -1;
  SykCloseIn(p.reader);

  SycTask* reader = p.te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(reader, nullptr), 1);
  EXPECT_EQ(reader->in_stream, ring);
  EXPECT_EQ(SycGet(reader).kind, SYC_NULL);
  SycTask* writer = p.te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
  TestEngine::link(writer, reader);
  for (int i = 0; i < 3; ++i) {
    SycItem item = SycItemMake(SYC_SIL, 40 + i);
    ASSERT_EQ(SycPut(writer, &item), SYC_ITEM_WIRE_SIZE);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SycItemValue(SycGet(reader)), 40 + i);
  EXPECT_EQ(SycGet(reader).kind, SYC_NULL);
}

// A purge drops the items of the overflow too.
TEST(SycRingTest, PurgeDropsTheOverflow) {
  RingPair p;
  for (int i = 0; i < SYC_GO_MAX_ITEM + 20; ++i) {
    SycItem a = p.owned_text("x");
    SycPut(p.writer, &a);
  }
  SycPurge(p.reader, 3);
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);
  SycItem after = SycItemMake(SYC_SIL, 9);
  SycPut(p.writer, &after);
  EXPECT_EQ(SycItemValue(SycGet(p.reader)), 9);
}

TEST(SycRingTest, HighMarkSwitchesTheWriterToPassAndReportsOnce) {
  RingPair p;
  TestEngine::routed().clear();
  for (int i = 0; i < SYC_RING_HIGH_MARK + 5; ++i) {
    SycItem item = SycItemMake(SYC_SIL, i);
    ASSERT_GT(SycPut(p.writer, &item), 0);
  }
  EXPECT_EQ(p.writer->mode, SycTaskMode::PASS);
  ASSERT_EQ(TestEngine::routed().size(), 1u);
  const SycMastMsg& msg = TestEngine::routed()[0];
  EXPECT_EQ(msg.type, SYC_MSG_SMOD);
  EXPECT_EQ(msg.length, SYC_MAST_HEADER + 16);
  EXPECT_EQ(kvx::get_le32(msg.payload), 2u);
  EXPECT_EQ(msg.msg_class, SYC_MSG_CMD);
}

TEST(SycRingTest, WatchedReaderReportsADrainedInput) {
  RingPair p;
  TestEngine::routed().clear();
  p.reader->watch_input = 1;
  SycItem item = SycItemMake(SYC_SIL, 1);
  SycPut(p.writer, &item);
  EXPECT_EQ(SycGet(p.reader).kind, SYC_SIL);  // fill 0 after the pop: below the low mark
  ASSERT_EQ(TestEngine::routed().size(), 1u);
  EXPECT_EQ(kvx::get_le32(TestEngine::routed()[0].payload), 1u);
  EXPECT_EQ(kvx::get_le16(TestEngine::routed()[0].payload + 4), 1u);
}

TEST(SycRingTest, OwnedPayloadPassesBorrowedPayloadIsCopied) {
  RingPair p;
  SycItem owned = p.owned_text("abc");
  EXPECT_EQ(SycPut(p.writer, &owned), SYC_ITEM_WIRE_SIZE);
  EXPECT_EQ(owned.length, 0);
  EXPECT_EQ(owned.value, 0);

  char text[] = "hello";
  SycItem borrowed = SycItemWithPayload(SYC_TXT, 5, text);
  EXPECT_EQ(SycPut(p.writer, &borrowed), SYC_ITEM_WIRE_SIZE + 5);
  EXPECT_EQ(borrowed.length, 5);  // left as it was
  text[0] = 'j';                  // the ring has its own copy

  SycItem a = SycGet(p.reader);
  EXPECT_EQ(a.length, -3);
  EXPECT_EQ(a.value, 0);
  EXPECT_EQ(p.reader->in_state, 3);
  char buf[8] = {};
  EXPECT_EQ(SycRead(p.reader, buf, 2), 2);
  EXPECT_EQ(SycRead(p.reader, buf + 2, 10), 1);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(SycRead(p.reader, buf, 10), 0);

  SycItem b = SycGet(p.reader);
  EXPECT_EQ(SycRead(p.reader, buf, 1), 1);
  EXPECT_EQ(SycKeep(p.reader, &b), 4);  // the rest, moved to the block's start
  EXPECT_EQ(b.length, -4);
  EXPECT_EQ(std::memcmp(SycItemPayload(b), "ello", 4), 0);
  SycRelease(p.reader, &b);
  EXPECT_EQ(b.length, 0);
}

TEST(SycRingTest, UntakenPayloadIsSkippedByTheNextRead) {
  RingPair p;
  SycItem a = p.owned_text("first");
  SycPut(p.writer, &a);
  SycItem b = SycItemMake(SYC_SIL, 7);
  SycPut(p.writer, &b);
  SycItem got = SycGet(p.reader);
  EXPECT_EQ(got.kind, SYC_TXT);
  EXPECT_EQ(SycItemValue(SycGet(p.reader)), 7);  // payload freed, not leaked
  EXPECT_EQ(p.reader->in_state, 0);
}

TEST(SycRingTest, KeepTwiceWarnsAndClearsTheItem) {
  RingPair p;
  SycItem a = p.owned_text("xy");
  SycPut(p.writer, &a);
  SycItem got = SycGet(p.reader);
  ASSERT_EQ(SycKeep(p.reader, &got), 2);
  SycItem again = got;
  EXPECT_EQ(SycKeep(p.reader, &again), 0);
  EXPECT_EQ(again.length, 0);
  EXPECT_NE(p.te.messages().find("Potential memory leak condition, SycKeep called twice on:>"), std::string::npos);
  SycRelease(p.reader, &got);
}

TEST(SycRingTest, PayloadLengthWithNullValueIsRefused) {
  RingPair p;
  SycItem bad{SYC_TXT, 4, 0};
  EXPECT_EQ(SycPut(p.writer, &bad), -1);
  EXPECT_EQ(p.writer->status, 0x10u);
  EXPECT_NE(p.te.messages().find("-> transmission de donnees non acquises dans SycPut().\n"), std::string::npos);
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);  // nothing was written
  SycItem later = SycItemMake(SYC_SIL, 1);
  EXPECT_EQ(SycPut(p.writer, &later), -1);     // the output is dead
}

TEST(SycRingTest, TakeAndTrunc) {
  RingPair p;
  SycItem item{SYC_TXT, 0, 0};
  EXPECT_EQ(SycTake(p.writer, &item), -1);
  EXPECT_NE(p.te.messages().find("-> SycTake()pour une longueur de 0.\n"), std::string::npos);

  item.length = 10;
  ASSERT_EQ(SycTake(p.writer, &item), 10);
  EXPECT_EQ(item.length, -10);
  EXPECT_EQ(SycTrunc(p.writer, &item, 11), -1);
  EXPECT_EQ(SycTrunc(p.writer, &item, 4), 4);
  EXPECT_EQ(item.length, -4);
  EXPECT_EQ(SycTrunc(p.writer, &item, 0), 0);
  EXPECT_EQ(item.length, 0);
  EXPECT_EQ(item.value, 0);

  char text[] = "ab";
  SycItem borrowed = SycItemWithPayload(SYC_TXT, 2, text);
  EXPECT_EQ(SycTrunc(p.writer, &borrowed, 1), -1);
  EXPECT_NE(p.te.messages().find("-> SycTrunc() sur donnee non-Syc.\n"), std::string::npos);
}

TEST(SycRingTest, PurgeDropsUpToAndIncludingAnEnd) {
  RingPair p;
  SycItem a = p.owned_text("a");
  SycPut(p.writer, &a);
  SycItem fin = SycItemMake(SYC_FIN, 2);
  SycPut(p.writer, &fin);
  SycItem after = SycItemMake(SYC_SIL, 9);
  SycPut(p.writer, &after);
  SycPurge(p.reader, 3);
  EXPECT_EQ(SycItemValue(SycGet(p.reader)), 9);
}

TEST(SycRingTest, ClosingFreesPayloadsStillInTheRing) {
  RingPair p;
  for (int i = 0; i < 3; ++i) {
    SycItem a = p.owned_text("left");
    SycPut(p.writer, &a);
  }
  SycGet(p.reader);  // one payload held as the current item
  // The fixture closes the ring; the sanitizer build checks nothing leaks.
}

struct RoomCase {
  int method;
  bool open;
  int room;
  int second;
};

TEST(SycPutRoomTest, ByOutputKind) {
  const RoomCase cases[] = {
      {SYC_ITF_FD, false, INT_MAX, INT_MAX},   // closed
      {SYC_ITF_NULL, true, INT_MAX, INT_MAX},  // null
      {SYC_ITF_FD, true, INT_MAX, INT_MAX},    // regular file
      {SYC_ITF_NBLK, true, -1, -1},
      {SYC_ITF_EXT, true, -1, -1},
  };
  for (const RoomCase& c : cases) {
    TestEngine te;
    SycTask* t = te.task(SYC_ITF_NULL, c.method);
    if (c.open) t->out_state = 0;
    int second = 0;
    EXPECT_EQ(SycPutRoom(t, &second), c.room) << c.method;
    EXPECT_EQ(second, c.second) << c.method;
  }
  RingPair p;
  SycItem item = SycItemMake(SYC_SIL, 1);
  SycPut(p.writer, &item);
  int second = 0;
  EXPECT_EQ(SycPutRoom(p.writer, &second), SYC_GO_MAX_ITEM - 2);
  EXPECT_EQ(second, -1);
}

TEST(SycPutTest, NullAndNopItemsAreCountedAndDropped) {
  RingPair p;
  SycItem nop = p.owned_text("zz");
  nop.kind = SYC_NOP;
  EXPECT_EQ(SycPut(p.writer, &nop), 2);
  EXPECT_EQ(nop.length, 0);
  EXPECT_EQ(p.writer->items_written, 1);
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);
}

TEST(SycPutTest, PutFinOrsTheCodeIntoALastTask) {
  RingPair p;
  SycPutFin(p.writer, 4);
  EXPECT_EQ(p.writer->fins, 1);
  EXPECT_EQ(p.writer->status, 4u);
  SycItem fin = SycGet(p.reader);
  EXPECT_EQ(fin.kind, SYC_FIN);
  EXPECT_EQ(SycItemValue(fin), 4);
}

}  // namespace

// Payload blocks given back (read, skipped, released) are reused for later
// payloads; a block too small for a later payload must never be handed out
// for it (the sanitizer build checks every byte written).
TEST(SycRingTest, PayloadsOfEverySizeSurviveBlockReuse) {
  RingPair p;
  const int sizes[] = {1, 16, 200, 255, 256, 257, 1000, 4000};
  std::vector<uint8_t> pattern(4000);
  for (int round = 0; round < 3; ++round) {
    for (const int size : sizes) {
      for (int i = 0; i < size; ++i) pattern[i] = static_cast<uint8_t>(i * 7 + size + round);
      // A borrowed payload (copied into a block), a block of the module's
      // own malloc and one from SycTake, each passed on owned.
      SycItem borrowed = SycItemWithPayload(SYC_TXT, static_cast<int16_t>(size), pattern.data());
      ASSERT_GT(SycPut(p.writer, &borrowed), 0);
      void* own = std::malloc(static_cast<size_t>(size));
      std::memcpy(own, pattern.data(), static_cast<size_t>(size));
      SycItem mine = SycItemWithPayload(SYC_TXT, static_cast<int16_t>(-size), own);
      ASSERT_GT(SycPut(p.writer, &mine), 0);
      SycItem taken{SYC_TXT, static_cast<int16_t>(size), 0};
      ASSERT_EQ(SycTake(p.writer, &taken), size);
      std::memcpy(SycItemPayload(taken), pattern.data(), static_cast<size_t>(size));
      ASSERT_GT(SycPut(p.writer, &taken), 0);

      // Read whole, kept then released, and skipped.
      std::vector<uint8_t> got(static_cast<size_t>(size));
      ASSERT_EQ(SycGet(p.reader).kind, SYC_TXT);
      ASSERT_EQ(SycRead(p.reader, got.data(), size), size);
      EXPECT_EQ(std::memcmp(got.data(), pattern.data(), static_cast<size_t>(size)), 0) << size;
      SycItem kept = SycGet(p.reader);
      ASSERT_EQ(SycKeep(p.reader, &kept), size);
      EXPECT_EQ(std::memcmp(SycItemPayload(kept), pattern.data(), static_cast<size_t>(size)), 0) << size;
      if (round == 1) {
        std::free(SycItemPayload(kept));  // a module may free a kept block itself
      } else {
        SycRelease(p.reader, &kept);
      }
      ASSERT_EQ(SycGet(p.reader).kind, SYC_TXT);
    }
  }
  EXPECT_EQ(SycGet(p.reader).kind, SYC_NULL);
  EXPECT_EQ(p.reader->status, 0u);
}
