// The pending-item queue: a module holds items back in it and later writes
// or releases them in order.
#pragma once

#include "global/syc/sykimpl.h"

struct el_node {
  SycItem item;
  el_node* next;
};

struct el_queue {
  el_node* head;
  el_node* tail;
};

void el_queue_init(el_queue* queue);
// Appends a copy of the item header; a payload still pending on the task's
// input is kept first so that the queued copy owns it. 1 or 0.
int el_queue_push(el_queue* queue, SycTask* task, SycItem* item);
// The first node, unlinked (the caller frees it with std::free), or null.
el_node* el_queue_pop(el_queue* queue);
// Pops every node, releasing its item.
void el_queue_release(el_queue* queue, SycTask* task);
// Pops every node, writing its item.
void el_queue_flush(el_queue* queue, SycTask* task);
// Writes the first item and frees its node; nothing when empty.
void el_queue_put_first(el_queue* queue, SycTask* task);
