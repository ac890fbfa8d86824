// The pending-item queue.
#include "global/appl/el_queue.h"

#include <cstdlib>

// Keeps items in a singly linked first-in, first-out list until a module writes or releases them.
// Push copies the item header into a malloc'd node at the tail; the release, flush and put-first
// calls unlink from the head through el_queue_pop, dispose of the item and free the node. An empty
// queue has both pointers null, so initialise it before the first push.
void el_queue_init(el_queue* queue) {
  queue->head = nullptr;
  queue->tail = nullptr;
}

int el_queue_push(el_queue* queue, SycTask* task, SycItem* item) {
  // A payload still on the task's input is taken now, so that the queued
  // copy owns it.
  if (item->length != 0 && item->value == 0) SycKeep(task, item);
  auto* node = static_cast<el_node*>(std::malloc(sizeof(el_node)));
  if (node == nullptr) {
    SycMsgWhere(task, "global/appl/el_queue", __LINE__);
    SycMsg(task->engine, 4, "erreur malloc: un 'wait' entrant dans une file d'attente dans QUEUE.C\n");
    return 0;
  }
  node->item = *item;
  node->next = nullptr;
  if (queue->tail != nullptr) {
    queue->tail->next = node;
  } else {
    queue->head = node;
  }
  queue->tail = node;
  return 1;
}

el_node* el_queue_pop(el_queue* queue) {
  el_node* node = queue->head;
  if (node == nullptr) return nullptr;
  queue->head = node->next;
  // Without this, tail would keep pointing at a node the caller frees, and the next push would
  // write through it.
  if (queue->head == nullptr) queue->tail = nullptr;
  node->next = nullptr;
  return node;
}

void el_queue_release(el_queue* queue, SycTask* task) {
  while (el_node* node = el_queue_pop(queue)) {
    SycRelease(task, &node->item);
    std::free(node);
  }
}

void el_queue_flush(el_queue* queue, SycTask* task) {
  while (el_node* node = el_queue_pop(queue)) {
    SycPut(task, &node->item);
    std::free(node);
  }
}

void el_queue_put_first(el_queue* queue, SycTask* task) {
  if (el_node* node = el_queue_pop(queue)) {
    SycPut(task, &node->item);
    std::free(node);
  }
}
