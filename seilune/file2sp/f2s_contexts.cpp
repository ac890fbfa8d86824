// The sentence model's lists: the two previous sentences kept for the
// disambiguation and the queue of the items met inside the text.
#include <algorithm>
#include <new>

#include "seilune/file2sp/f2s_context.h"

// Carries data from one sentence to the next: a double ring holds queued items by group, and two
// lists hold the phonetic strings of earlier sentences. Group g fills the item slots from
// groupHead[g] up to the head of the following group, and the head at groupEnd doubles as the
// write position. F2sInitContexts has to succeed first; F2sShiftContexts then moves a finished
// sentence's strings into the lists and leaves the words empty for the next one. Items leave the
// queue through F2sSendGroup, which passes them on or releases them, and F2sFreeContexts releases
// the rest.
std::unique_ptr<UnknownItemQueue> UnknownItemQueueNew(int groupCap, int itemCap) {
  std::unique_ptr<UnknownItemQueue> queue(new (std::nothrow) UnknownItemQueue{});
  if (queue == nullptr) return nullptr;
  queue->groupCap = groupCap;
  queue->itemCap = itemCap;
  queue->groupHead.reset(new (std::nothrow) int16_t[groupCap]());
  queue->items.reset(new (std::nothrow) SycItem[itemCap]());
  if (queue->groupHead == nullptr || queue->items == nullptr) return nullptr;
  queue->readGroup = -1;
  return queue;
}

// Starts a new group with its first item. From an empty queue, a group of a and b followed by a
// group of c gives the heads 0, 2 and 3: slots 0 and 1 belong to group 0, slot 2 to group 1, and 3
// is the next write position.
bool UnknownItemQueuePushGroup(UnknownItemQueue* q, SycItem item) {
  if (q->readGroup < 0) {
    q->groupEnd = 0;
    q->groupHead[0] = 0;
    q->readGroup = 0;
  } else if (q->groupHead[q->groupEnd] == q->groupHead[q->readGroup]) {
    return false;
  }
  const int write = q->groupHead[q->groupEnd];
  const int next = (write + 1) % q->itemCap;
  const int end = (q->groupEnd + 1) % q->groupCap;
  // Each ring keeps one slot free: the new end must not reach the group
  // being read, whose head it would overwrite, nor the write position the
  // read one, where a full ring would read as an empty one and its items
  // be read again.
  if (end == q->readGroup || next == q->groupHead[q->readGroup]) return false;
  q->items[write] = item;
  q->lastGroup = q->groupEnd;
  q->groupEnd = end;
  q->groupHead[end] = static_cast<int16_t>(next);
  return true;
}

// Extends the newest group by moving the head at groupEnd, which is that group's end. It needs a
// group opened by UnknownItemQueuePushGroup; on an empty queue, or when the write position would
// reach the read one, the item is refused and stays with the caller.
bool UnknownItemQueuePush(UnknownItemQueue* q, SycItem item) {
  if (q->readGroup < 0) return false;
  const int write = q->groupHead[q->groupEnd];
  const int next = (write + 1) % q->itemCap;
  if (next == q->groupHead[q->readGroup]) return false;
  q->items[write] = item;
  q->groupHead[q->groupEnd] = static_cast<int16_t>(next);
  return true;
}

// Takes an item like UnknownItemQueueNext, but at the group's end it returns an empty item without
// moving on to the following group.
SycItem UnknownItemQueueFirst(UnknownItemQueue* q) {
  if (q->readGroup < 0) return SycItem{};
  const int at = q->groupHead[q->readGroup];
  const int following = (q->readGroup + 1) % q->groupCap;
  if (at == q->groupHead[following]) return SycItem{};
  q->groupHead[q->readGroup] = static_cast<int16_t>((at + 1) % q->itemCap);
  return q->items[at];
}

SycItem UnknownItemQueueNext(UnknownItemQueue* q) {
  if (q->readGroup < 0) return SycItem{};
  const int following = (q->readGroup + 1) % q->groupCap;
  if (q->groupHead[q->readGroup] == q->groupHead[following]) {
    // The empty item is returned once per group, and the read group moves on in that same call.
    // When the following index is groupEnd there is no further group, so the queue is marked
    // empty.
    q->readGroup = following == q->groupEnd ? -1 : following;
    return SycItem{};
  }
  const int at = q->groupHead[q->readGroup];
  q->groupHead[q->readGroup] = static_cast<int16_t>((at + 1) % q->itemCap);
  return q->items[at];
}

bool F2sInitContexts(SycProcess* process, F2sContext* context) {
  context->contextState = 0;
  context->wordCount = context->prevCount1 = context->prevCount2 = 0;
  for (F2sWord& w : context->words) {
    w.lex.reset();
    w.category = w.flags = 0;
    w.itemMarks = 0;
  }
  std::fill(std::begin(context->wordFirstToken), std::end(context->wordFirstToken), 0);
  context->PrevContext1.reset(new (std::nothrow) F2sLex[F2S_CONTEXT_WORDS]);
  if (context->PrevContext1 == nullptr) {
    SycMsg(process, SYC_LVL_INTERVENTION, "file2sp : malloc impossible pour  PrevContext1\n");
    return false;
  }
  context->PrevContext2.reset(new (std::nothrow) F2sLex[F2S_CONTEXT_WORDS]);
  if (context->PrevContext2 == nullptr) {
    SycMsg(process, SYC_LVL_INTERVENTION, "file2sp : malloc impossible pour  PrevContext2\n");
    context->PrevContext1.reset();
    return false;
  }
  context->unknownItems = UnknownItemQueueNew(F2S_QUEUE_GROUPS, F2S_QUEUE_ITEMS);
  if (context->unknownItems == nullptr) {
    SycMsg(process, SYC_LVL_INTERVENTION, "file2sp : alloc impossible pour items inconnus\n");
    context->PrevContext1.reset();
    context->PrevContext2.reset();
    return false;
  }
  context->readingMode = 1;
  return true;
}

// Moves the strings by swapping the two lists, so no string is copied. contextState counts the
// lists in use: at 0 the sentence goes straight into PrevContext1, at 1 the lists are swapped
// first, at 2 the older list is also emptied beforehand. With reset, both lists and the queue are
// emptied.
void F2sShiftContexts(F2sContext* context, int reset) {
  if (context->PrevContext1 == nullptr || context->PrevContext2 == nullptr) return;
  if (context->contextState == 2 || reset) {
    for (int i = 0; i < F2S_CONTEXT_WORDS; ++i) context->PrevContext2[i].reset();
    context->prevCount2 = 0;
  }
  if (!reset && context->contextState != 0) {
    context->prevCount2 = context->prevCount1;
    std::swap(context->PrevContext1, context->PrevContext2);
  }
  if (reset) {
    for (int i = 0; i < F2S_CONTEXT_WORDS; ++i) context->PrevContext1[i].reset();
    context->prevCount1 = 0;
  } else {
    // A list holds F2S_CONTEXT_WORDS strings, so of a sentence of 35 words the first 28 are kept
    // and the others are freed below.
    context->prevCount1 = std::min(context->wordCount, F2S_CONTEXT_WORDS);
  }
  for (int i = 0; i < context->wordCount && i < F2S_WORDS; ++i) {
    if (i < context->prevCount1) {
      context->PrevContext1[i] = std::move(context->words[i].lex);
    }
  }
  for (F2sWord& w : context->words) {
    // ConvertToSpeech treats a lex that is still set as an error, so the strings that were not
    // moved must go before the next sentence.
    w.lex.reset();
    w.category = w.flags = 0;
  }
  if (reset && context->unknownItems != nullptr) {
    F2sFlushUnknown(context->task, context, context->unknownItems.get(), false);
  }
  std::fill(std::begin(context->wordFirstToken), std::end(context->wordFirstToken), 0);
  if (reset) {
    context->contextState = 0;
    context->wordCount = 0;
    context->currentWord = 0;
    context->discourseMarkA = context->discourseMarkB = 0;
  } else if (context->contextState < 2) {
    ++context->contextState;
  }
}

void F2sFreeContexts(F2sContext* context) {
  for (F2sWord& w : context->words) w.lex.reset();
  context->PrevContext1.reset();
  context->PrevContext2.reset();
  // The queued items are given back with SycRelease while the queue still exists.
  if (context->unknownItems != nullptr) F2sFlushUnknown(context->task, context, context->unknownItems.get(), false);
  context->unknownItems.reset();
}

// This is the form of SycItem{}, which the queue's readers return at the end of a group; a queued
// item of the same form would be taken for that end.
bool f2s_item_empty(const SycItem& item) { return item.kind == SYC_NULL && item.length == 0 && item.value == 0; }

int F2sSendGroup(F2sContext* context, UnknownItemQueue* queue, bool send) {
  int status = 0;
  while (queue->readGroup >= 0) {
    SycItem item = UnknownItemQueueNext(queue);
    if (f2s_item_empty(item)) break;  // the group's end: the read group moved on
    if (send) {
      status |= F2sSendOrHold(context, item);
    } else {
      SycRelease(context->task, &item);
    }
  }
  return status;
}

int F2sFlushUnknown(SycTask*, F2sContext* context, UnknownItemQueue* queue, bool send) {
  int status = 0;
  while (queue->readGroup >= 0) status |= F2sSendGroup(context, queue, send);
  // Each F2sSendGroup call consumes one group, so the loop ends when the read group turns -1; the
  // statuses of the groups are combined bit by bit.
  return status;
}
