// The pending-item queue and the item ring.
#include <gtest/gtest.h>

#include <cstring>

#include "global/appl/appl.h"
#include "global/appl/el_queue.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// Two tasks joined so that what the writer puts can be got from the reader.
struct Chain {
  TestEngine te;
  SycTask* writer;
  SycTask* reader;
  Chain() {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    // The reader's input is opened before the two are linked, and each test relies on both having
    // been done.
    SykOpenIn(reader, nullptr);
    TestEngine::link(writer, reader);
  }
};

// Two chains stand for both sides of the queue: items come in from up.reader and leave through
// down.writer.
TEST(ElQueueTest, PushKeepsPendingPayloadsAndFlushesInOrder) {
  Chain up;    // feeds the queue's owner
  Chain down;  // receives the flushed items
  char text[] = "held";
  SycItem txt = SycItemWithPayload(SYC_TXT, 4, text);
  SycPut(up.writer, &txt);
  SycItem sil = SycItemMake(SYC_SIL, 3);
  SycPut(up.writer, &sil);

  el_queue q;
  el_queue_init(&q);
  SycItem got = SycGet(up.reader);  // payload still pending
  // The push comes before the next get, because the payload still waits in the reader's link and
  // the queue has to take it over first.
  ASSERT_EQ(el_queue_push(&q, up.reader, &got), 1);
  EXPECT_EQ(q.head->item.length, -4);  // the queued copy owns it
  SycItem second = SycGet(up.reader);
  ASSERT_EQ(el_queue_push(&q, up.reader, &second), 1);

  el_queue_flush(&q, down.writer);
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.tail, nullptr);
  SycItem a = SycGet(down.reader);
  EXPECT_EQ(a.kind, SYC_TXT);
  // One byte more than the text and all zero, so the four bytes read end as a string.
  char buf[5] = {};
  EXPECT_EQ(SycRead(down.reader, buf, 4), 4);
  EXPECT_STREQ(buf, "held");
  EXPECT_EQ(SycItemValue(SycGet(down.reader)), 3);
}

TEST(ElQueueTest, PopPutFirstAndRelease) {
  Chain c;
  el_queue q;
  el_queue_init(&q);
  EXPECT_EQ(el_queue_pop(&q), nullptr);
  el_queue_put_first(&q, c.writer);  // nothing when empty
  EXPECT_EQ(c.writer->items_written, 0);

  for (int i = 0; i < 3; ++i) {
    // SycTake gives each item a payload of 8 bytes, which is then filled with a, b or c to make
    // the items distinguishable.
    SycItem item{SYC_TXT, 8, 0};
    SycTake(c.writer, &item);
    std::memset(SycItemPayload(item), 'a' + i, 8);
    el_queue_push(&q, c.writer, &item);
  }
  el_queue_put_first(&q, c.writer);
  // Only the first item is written and removed from the queue, which is why the pop that follows
  // finds b.
  EXPECT_EQ(c.writer->items_written, 1);
  el_node* node = el_queue_pop(&q);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(SycItemPayload(node->item)[0], 'b');
  // A popped node is cut from the chain and belongs to the caller.
  EXPECT_EQ(node->next, nullptr);
  // The payload goes before the node, since the item that leads to it lies inside the node.
  SycRelease(c.writer, &node->item);
  std::free(node);
  el_queue_release(&q, c.writer);  // frees the last owned payload
  EXPECT_EQ(q.head, nullptr);
  EXPECT_EQ(q.tail, nullptr);
}

TEST(ItemRingTest, DropsTheOldestWhenFull) {
  SycItemRing* ring = item_ring_new(3);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(item_ring_pop(ring), nullptr);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(item_ring_push(ring, SycItemMake(SYC_SIL, i)), nullptr);
  // The ring holds 1, 2, 3 and is full, so pushing 4 hands back 1 and leaves 2, 3, 4.
  SycItem* dropped = item_ring_push(ring, SycItemMake(SYC_SIL, 4));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(SycItemValue(*dropped), 1);
  for (int want = 2; want <= 4; ++want) {
    SycItem* got = item_ring_pop(ring);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(SycItemValue(*got), want);
  }
  EXPECT_EQ(item_ring_pop(ring), nullptr);
  // Wrapping many times keeps the order.
  for (int i = 0; i < 10; ++i) item_ring_push(ring, SycItemMake(SYC_SIL, i));
  // Ten pushes into three slots leave 7, 8 and 9, so the oldest is 7.
  EXPECT_EQ(SycItemValue(*item_ring_pop(ring)), 7);
  item_ring_free(ring);
  // A ring without slots is refused with null.
  EXPECT_EQ(item_ring_new(0), nullptr);
}

// With a single slot each push on a full ring replaces the only item, so the oldest and the newest
// share one place.
TEST(ItemRingTest, CapacityOne) {
  SycItemRing* ring = item_ring_new(1);
  EXPECT_EQ(item_ring_push(ring, SycItemMake(SYC_SIL, 1)), nullptr);
  SycItem* dropped = item_ring_push(ring, SycItemMake(SYC_SIL, 2));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(SycItemValue(*dropped), 1);
  EXPECT_EQ(SycItemValue(*item_ring_pop(ring)), 2);
  EXPECT_EQ(item_ring_pop(ring), nullptr);
  item_ring_free(ring);
}

}  // namespace
