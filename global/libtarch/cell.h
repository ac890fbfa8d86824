// Cells: small key/value lists of typed entries.
//
// A cell holds one pointer to an entry list (NULL, or a list without
// entries, when empty: a cleared cell keeps its list's storage for the next
// fill). Keys are compared by address (see entry.h). Every operation on a
// NULL cell is harmless and answers 0 / NULL.
#pragma once

#include <cstdint>
#include <cstdio>

#include "global/libtarch/entry.h"

struct cell {
  entry_list* entries;
};

cell* cell_new();
void cell_clear(cell* c);  // drops the entries, keeps the holder and the list's storage
void cell_free(cell* c);   // frees the entries and the holder
// n empty cells in one block (for a module that keeps a fixed set of cells
// for its task: one allocation instead of n), NULL when memory runs out;
// cell_array_free frees their entries and the block. A cell of an array is
// never given to cell_free.
cell* cell_array_new(int n);
void cell_array_free(cell* cells, int n);
cell* cell_copy(const cell* c);

// The reads and writes are inline: they run by the hundred per word.
inline void cell_iset(const char* key, int32_t value, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_iset): NULL cell\n", tarch::kDiagOrigin);
    return;
  }
  c->entries = entry_set(key, ENTRY_INT, entry_int(value), c->entries);
}

inline void cell_fset(const char* key, double value, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_fset): NULL cell\n", tarch::kDiagOrigin);
    return;
  }
  c->entries = entry_set(key, ENTRY_DOUBLE, entry_double(value), c->entries);
}

// Stores a private copy; an empty or NULL string is not stored.
inline void cell_pset(const char* key, const char* value, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_pset): NULL cell\n", tarch::kDiagOrigin);
    return;
  }
  if (value == nullptr || value[0] == '\0') return;
  c->entries = entry_set(key, ENTRY_STRING, entry_string(value), c->entries);
}

// Stores the pointer itself; the caller keeps the string alive.
inline void cell_pset_nocopy(const char* key, const char* value, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_pset_nocopy): NULL cell\n", tarch::kDiagOrigin);
    return;
  }
  c->entries = entry_set(key, ENTRY_CONST_STRING, entry_string(value), c->entries);
}

inline int32_t cell_iget(const char* key, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_iget): NULL cell\n", tarch::kDiagOrigin);
    return 0;
  }
  return entry_get(key, ENTRY_INT, c->entries).i;
}

inline double cell_fget(const char* key, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_fget): NULL cell\n", tarch::kDiagOrigin);
    return 0.0;
  }
  return entry_get(key, ENTRY_DOUBLE, c->entries).f;
}

inline const char* cell_pget(const char* key, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_pget): NULL cell\n", tarch::kDiagOrigin);
    return nullptr;
  }
  return entry_get(key, ENTRY_STRING, c->entries).s;
}

void cell_zap_key(const char* key, cell* c);
// Key of the n-th entry in key order (from 1); NULL outside 1..count.
const char* cell_get_key(cell* c, int32_t n);
int32_t cell_get_num_keys(const cell* c);
// ENTRY_* type of key, 0 when absent.
inline int32_t cell_get_value_type(const char* key, cell* c) {
  if (c == nullptr) {
    tarch::diag("%s (cell_get_value_type): NULL cell\n", tarch::kDiagOrigin);
    return 0;
  }
  return entry_get_type(key, c->entries);
}

// Number of differences between two cells.
int cell_cmp(const cell* a, const cell* b);

// Diagnostic dump of a cell to out.
void cell_print(const cell* c, FILE* out);

// cell_free in the form of a node free callback.
void cell_free_value(void* value);
