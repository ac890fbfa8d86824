// The sentence buffering of the German modules after the pre-processor
// (dmor, dpar, dpro): the items of a sentence wait in an input queue until
// a flush point (SYC_FLUSH, SYC_NIP, SYC_VOX, SYC_FIN, a SYC_SGM mark of a
// phrase or higher, or a module's item limit, which cuts the sentence with
// a phrase mark); the module's treatment then
// turns the queue into result nodes, which go out one per scheduler turn
// (each yields a SYC_NOP) before the flush item itself.
//
// What the modules do differently are the rules: the kinds that are always
// buffered, an item limit with its forced flush, and one kind whose payload
// is read into the node's copy area instead of being kept by the engine
// (CopySize bytes; 0 for none). Nodes are recycled for the life of the task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "global/syc/sykimpl.h"

namespace zad {

struct BufferRules {
  const char* source;          // origin of the buffer's messages
  int16_t always[4];           // kinds always buffered
  int always_count;
  int item_limit;              // a forced flush once more items are buffered (0: none)
  int16_t copied_kind;         // kind read into the copy area (0: none)
};

// The message of a node or a payload the buffer could not have.
void report_buffer_overflow(SycTask* task, const char* source, int line);
// The message of a payload cut to the copy area.
void report_copy_cut(SycTask* task, const char* source, int line, int size, int capacity);

struct NoExtra {};

template <size_t CopySize, class Extra = NoExtra>
class SentenceBuffer {
 public:
  struct Node {
    Node* next = nullptr;
    SycItem item{};
    bool copied = false;  // the payload lives in copy
    Extra extra{};
    alignas(8) uint8_t copy[CopySize > 0 ? CopySize : 1];
  };

  struct Queue {
    Node* head = nullptr;
    Node* tail = nullptr;
    bool empty() const { return head == nullptr; }
    void push(Node* node) {
      node->next = nullptr;
      if (tail != nullptr) {
        tail->next = node;
      } else {
        head = node;
      }
      tail = node;
    }
    Node* pop() {
      Node* node = head;
      if (node != nullptr) {
        head = node->next;
        if (head == nullptr) tail = nullptr;
        node->next = nullptr;
      }
      return node;
    }
  };

  explicit SentenceBuffer(const BufferRules& rules) : m_rules(rules) {}
  ~SentenceBuffer() { FreeAll(); }
  SentenceBuffer(const SentenceBuffer&) = delete;
  SentenceBuffer& operator=(const SentenceBuffer&) = delete;

  bool buffering = true;  // false: every item passes straight through
  Queue input;
  Queue output;

  // One item step of the module's turn; treat(task) turns the input queue
  // into the output queue at a flush point.
  template <class Treat>
  void Step(SycTask* task, Treat&& treat) {
    const bool held = m_pending;
    SycItem item = held ? NextResult(task) : SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.kind == SYC_NOP) {
      if (item.length > 0) SycRelease(task, &item);
      return;
    }
    if (IsFlushPoint(item) || item.kind == SYC_FIN) {
      if (item.length != 0 && !held) SycKeep(task, &item);
      FlushWith(task, item, treat);
      return;
    }
    if (item.kind != m_rules.copied_kind && item.length != 0) SycKeep(task, &item);
    if (!buffering) {
      PutThrough(task, item);
      return;
    }
    Buffer(task, item);
    if (m_rules.item_limit > 0 && m_count > m_rules.item_limit) {
      // The forced cut is a phrase mark, a flush point of the modules
      // downstream: a SYC_FLUSH there would tell the client that its text
      // is done long before its end.
      SycItem cut = SycItemMake(SYC_SGM, SYC_SGM_PHR << 16);
      FlushWith(task, cut, treat);
    }
  }

  // A result of kind with a copy of n bytes as its own payload, at the end
  // of the output queue. False when the node or the payload was refused
  // (reported; the result is lost).
  bool PutResult(SycTask* task, int16_t kind, const char* bytes, int n) {
    Node* node = NewNode(task);
    if (node == nullptr) return false;
    node->item = SycItemMake(kind, 0);
    if (n > 0) {
      node->item.length = static_cast<int16_t>(n);
      if (SycTake(task, &node->item) < 0) {
        report_buffer_overflow(task, m_rules.source, __LINE__);
        node->item = SycItem{};
        Recycle(node);
        return false;
      }
      std::memcpy(SycItemPayload(node->item), bytes, static_cast<size_t>(n));
    }
    output.push(node);
    return true;
  }

  // A result of kind without payload, with value, at the end of the output
  // queue. False when no node could be had (reported).
  bool PutValue(SycTask* task, int16_t kind, int32_t value) {
    Node* node = NewNode(task);
    if (node == nullptr) return false;
    node->item = SycItemMake(kind, value);
    output.push(node);
    return true;
  }

  // An input node moved to the output queue unchanged.
  void Forward(Node* node) { output.push(node); }

  // An input node that is done: its item dropped, the node recycled.
  void Finish(SycTask* task, Node* node) {
    if (!node->copied) SycRelease(task, &node->item);
    node->item = SycItem{};
    Recycle(node);
  }

  // Close and clear: every queued item dropped, every node freed, the state
  // reset.
  void Drop(SycTask* task) {
    for (Queue* q : {&input, &output}) {
      while (Node* node = q->pop()) Finish(task, node);
    }
    FreeAll();
    m_pending = false;
    m_held = SycItem{};
    m_count = 0;
  }

  bool pending() const { return m_pending; }
  // The flush point being treated (valid while the treatment runs).
  const SycItem& flushing() const { return m_flushing; }
  int count() const { return m_count; }

 private:
  static bool IsFlushPoint(const SycItem& item) {
    if (item.kind == SYC_VOX || item.kind == SYC_FLUSH || item.kind == SYC_NIP) return true;
    return item.kind == SYC_SGM && item.length == 0 &&
           static_cast<int16_t>(static_cast<uint32_t>(SycItemValue(item)) >> 16) > 47;
  }

  // While results are pending: the next one written (a SYC_NOP yielded for
  // it), then the held flush item.
  SycItem NextResult(SycTask* task) {
    if (Node* node = output.pop()) {
      SycPut(task, &node->item);
      node->item = SycItem{};
      Recycle(node);
      return SycItemMake(SYC_NOP, 0);
    }
    m_pending = false;
    return m_held;
  }

  template <class Treat>
  void FlushWith(SycTask* task, SycItem& item, Treat& treat) {
    m_flushing = item;
    treat(task);
    m_count = 0;
    if (!output.empty()) {
      m_held = item;
      m_pending = true;
      return;
    }
    if (item.kind == SYC_FIN) {
      SycPutFin(task, SycItemValue(item));
      return;
    }
    SycPut(task, &item);
    SykFlushed(task);
  }

  bool Always(int16_t kind) const {
    for (int i = 0; i < m_rules.always_count && i < 4; ++i) {
      if (m_rules.always[i] == kind) return true;
    }
    return false;
  }

  void Buffer(SycTask* task, SycItem& item) {
    if (!Always(item.kind) && input.empty() && output.empty()) {
      PutThrough(task, item);
      return;
    }
    Node* node = NewNode(task);
    if (node == nullptr) {
      PutThrough(task, item);  // goes on at once rather than being lost
      return;
    }
    node->item = item;
    node->copied = false;
    if (item.kind == m_rules.copied_kind && item.length != 0) ReadCopy(task, node, item);
    input.push(node);
    ++m_count;
  }

  // Writes an item that is not buffered; one whose payload is still on the
  // input (the copied kind) is kept first.
  void PutThrough(SycTask* task, SycItem& item) {
    if (item.length != 0 && item.value == 0) SycKeep(task, &item);
    SycPut(task, &item);
  }

  // The item's payload read into the node's copy area, up to the area's
  // size; the rest of a longer one is skipped.
  void ReadCopy(SycTask* task, Node* node, SycItem& item) {
    const int size = SycItemSize(item);
    const int want = size < static_cast<int>(CopySize) ? size : static_cast<int>(CopySize);
    int got = want > 0 ? SycRead(task, node->copy, want) : 0;
    if (got < 0) got = 0;
    if (size > want) {
      report_copy_cut(task, m_rules.source, __LINE__, size, static_cast<int>(CopySize));
      SycRelease(task, &item);
    }
    node->item = SycItemWithPayload(item.kind, static_cast<int16_t>(got), node->copy);
    node->copied = true;
  }

  Node* NewNode(SycTask* task) {
    Node* node = m_free;
    if (node != nullptr) {
      m_free = node->next;
    } else {
      node = new (std::nothrow) Node();
      if (node == nullptr) {
        report_buffer_overflow(task, m_rules.source, __LINE__);
        return nullptr;
      }
    }
    node->next = nullptr;
    node->item = SycItem{};
    node->copied = false;
    node->extra = Extra{};
    return node;
  }

  void Recycle(Node* node) {
    node->next = m_free;
    m_free = node;
  }

  void FreeAll() {
    while (Node* node = m_free) {
      m_free = node->next;
      delete node;
    }
  }

  BufferRules m_rules;
  Node* m_free = nullptr;
  bool m_pending = false;
  SycItem m_held{};
  SycItem m_flushing{};
  int m_count = 0;
};

}  // namespace zad
