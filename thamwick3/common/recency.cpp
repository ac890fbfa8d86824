/*
 * Remembers recent keys in a ring of slots and reports how far back a repeated key was found. The
 * slot at the cursor is the next to be overwritten, and searches start just above it and wrap
 * round. Record, slots and key copies share one pool, so copies of overwritten keys keep their
 * room until the table is cleared or freed.
 */
#include "thamwick3/common/recency.h"

#include <cstring>
#include <new>

namespace {

// Must round as pool_alloc does, so that head_bytes equals what the first two allocations of
// recency_new took.
size_t round8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

// Bytes of the record and the slots at the start of the pool.
size_t head_bytes(int n) { return round8(sizeof(RecencyTable)) + round8(static_cast<size_t>(n) * sizeof(RecencySlot)); }

int next_slot(const RecencyTable* table, int slot) { return slot + 1 < table->n ? slot + 1 : 0; }

void move_cursor_down(RecencyTable* table) { table->cursor = table->cursor > 0 ? table->cursor - 1 : table->n - 1; }

// A slot in state 'b' still holds its old data pointer, so the state has to be tested too.
bool same_key(const RecencySlot& slot, const void* key, size_t length) {
  return slot.state == 'u' && slot.length == length && (length == 0 || std::memcmp(slot.data, key, length) == 0);
}

}  // namespace

RecencyTable* recency_new(int n, size_t keySize, size_t valueSize) {
  if (n <= 0) return nullptr;
  const size_t entry = keySize + valueSize;
  MemPool* pool = pool_create(static_cast<size_t>(n) * (entry + sizeof(RecencySlot)) + sizeof(RecencyTable),
                              5 * entry);
  if (pool == nullptr) return nullptr;
  void* record = pool_alloc(sizeof(RecencyTable), &pool);
  void* slots = record != nullptr ? pool_alloc(static_cast<size_t>(n) * sizeof(RecencySlot), &pool) : nullptr;
  if (slots == nullptr) {
    pool_free(pool);
    return nullptr;
  }
  auto* table = new (record) RecencyTable{pool, n, n - 1, static_cast<RecencySlot*>(slots)};
  // Pool memory comes uninitialised, and the searches rely on 'n' to stop.
  for (int i = 0; i < n; ++i) table->slots[i] = RecencySlot{'n', nullptr, 0, {0, 0}};
  return table;
}

// With n = 4, inserting A, B, C fills slots 3, 2, 1. Inserting A again finds it third, moves it to
// slot 0, marks slot 3 'b' and returns 3. Slots marked 'b' are passed over but still counted.
int recency_insert(RecencyTable* table, const void* key, size_t length, int32_t** user) {
  int found = -1;
  int distance = 0;
  for (int i = 0, slot = next_slot(table, table->cursor); i < table->n; ++i, slot = next_slot(table, slot)) {
    const RecencySlot& s = table->slots[slot];
    if (s.state == 'n') break;
    if (same_key(s, key, length)) {
      found = slot;
      distance = i + 1;
      break;
    }
  }
  RecencySlot& target = table->slots[table->cursor];
  if (distance == 1) {
    if (user != nullptr) *user = table->slots[found].user;
    return 1;
  }
  if (found >= 0) {
    RecencySlot& old = table->slots[found];
    // When the key is already at the cursor, moving the cursor is enough; marking the old slot 'b'
    // would erase the entry.
    if (found != table->cursor) {
      target = old;
      target.state = 'u';
      // Not 'n', which would end later searches before they reach older entries.
      old.state = 'b';
    }
  } else if (pool_store_bytes(&table->pool, &target, key, length)) {
    target.state = 'u';
  } else {
    target.state = 'b';
    move_cursor_down(table);
    return -1;
  }
  // For a new key these words still hold what the slot had before, since pool_store_bytes does not
  // touch them.
  if (user != nullptr) *user = target.user;
  move_cursor_down(table);
  return distance;
}

void recency_clear(RecencyTable* table) {
  // The pool pointer being updated lies inside the pool itself; the record must be in the oldest
  // block, the one that survives.
  pool_reset(&table->pool, head_bytes(table->n));
  for (int i = 0, slot = next_slot(table, table->cursor); i < table->n; ++i, slot = next_slot(table, slot)) {
    RecencySlot& s = table->slots[slot];
    if (s.state == 'n') break;
    s = RecencySlot{'n', nullptr, 0, {0, 0}};
  }
  table->cursor = table->n - 1;
}

void recency_free(RecencyTable* table) {
  if (table != nullptr) pool_free(table->pool);
}

// On failure the record is unchanged; on success its state is still left to the caller.
int pool_store_bytes(MemPool** pool, RecencySlot* record, const void* bytes, size_t length) {
  if (pool_offset_of(record, *pool) < 0) return 0;
  auto* copy = static_cast<uint8_t*>(pool_alloc(length, pool));
  if (copy == nullptr) return 0;
  if (length > 0) std::memcpy(copy, bytes, length);
  record->data = copy;
  record->length = static_cast<uint32_t>(length);
  return 1;
}
