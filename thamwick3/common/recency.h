// A most-recent-first table of byte strings kept in a memory pool: the
// prosody module's recency of content words.
//
// Inserts go to the slot at the cursor, which then moves one slot down (from
// 0 to n - 1), so that scanning upwards from cursor + 1 visits the entries
// from the most recent to the oldest. The table record and its slots live at
// the start of the pool; the key copies follow them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "thamwick3/common/mempool.h"

struct RecencySlot {
  char state;          // 'n' empty, 'u' used, 'b' emptied by a move
  uint8_t* data;       // copy of the key bytes, in the pool
  uint32_t length;     // key length
  int32_t user[2];     // two words for the caller
};

struct RecencyTable {
  MemPool* pool;
  int32_t n;           // slot count
  int32_t cursor;
  RecencySlot* slots;
};

// A table of n slots (n > 0) whose pool starts with room for the record, the
// slots and n keys of keySize plus valueSize bytes, and grows by five of
// those; null when the pool cannot be made.
RecencyTable* recency_new(int n, size_t keySize, size_t valueSize);
// 0 when the key was not in the table (now inserted as the most recent), 1
// when it was the most recent entry, d (2 or more) when it was the d-th most
// recent (now the most recent); -1 when its copy could not be stored (the
// table then forgets the slot at the cursor). When user is not null it
// receives the address of the slot's two caller words.
int recency_insert(RecencyTable* table, const void* key, size_t length, int32_t** user);
// Empties the table (the pool keeps only the record and the slots).
void recency_clear(RecencyTable* table);
// Releases the pool and with it the table.
void recency_free(RecencyTable* table);

// Copies bytes into the pool and sets record = {copy, length}: 1, or 0 when
// record does not lie inside the pool or memory runs out.
int pool_store_bytes(MemPool** pool, RecencySlot* record, const void* bytes, size_t length);
