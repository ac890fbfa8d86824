// Cells: small key/value lists of typed entries.
#include "global/libtarch/cell.h"

#include <cstdlib>

#include "global/libtarch/tarch_alloc.h"
#include "global/libtarch/tarch_diag.h"

using tarch::diag;
using tarch::kDiagOrigin;

cell* cell_new() { return tarch::zeroed<cell>(); }

void cell_clear(cell* c) {
  if (c == nullptr) {
    diag("%s (cell_clear): NULL cell\n", kDiagOrigin);
    return;
  }
  // The returned list replaces the old pointer, so a later set works on what entry_list_clear
  // handed back.
  c->entries = entry_list_clear(c->entries);
}

void cell_free(cell* c) {
  if (c == nullptr) return;
  entry_list_free(c->entries);
  std::free(c);
}

cell* cell_array_new(int n) {
  // Must precede the cast below, where a negative n would turn into a huge size_t.
  if (n <= 0) return nullptr;
  // Zeroed memory is a valid array of empty cells, as a null entries pointer means no entries.
  return static_cast<cell*>(std::calloc(static_cast<size_t>(n), sizeof(cell)));
}

void cell_array_free(cell* cells, int n) {
  if (cells == nullptr) return;
  // The holders are part of the one block, so only their lists are freed one by one. n must be the
  // count given to cell_array_new.
  for (int i = 0; i < n; ++i) entry_list_free(cells[i].entries);
  std::free(cells);
}

void cell_free_value(void* value) { cell_free(static_cast<cell*>(value)); }

cell* cell_copy(const cell* c) {
  if (c == nullptr) {
    diag("%s (cell_copy): NULL cell\n", kDiagOrigin);
    return nullptr;
  }
  cell* copy = cell_new();
  if (copy == nullptr) return nullptr;
  // An empty list is not copied, and the copy simply keeps its null pointer. A null result below
  // can therefore be treated as a failed copy.
  if (c->entries != nullptr && c->entries->count > 0) {
    copy->entries = entry_list_copy(c->entries);
    if (copy->entries == nullptr) {
      // The new holder has no entries yet, so freeing the holder alone is enough.
      std::free(copy);
      return nullptr;
    }
  }
  return copy;
}

void cell_zap_key(const char* key, cell* c) {
  if (c == nullptr) {
    diag("%s (cell_zap_key): NULL cell\n", kDiagOrigin);
    return;
  }
  c->entries = entry_zap_key(key, c->entries);
}

const char* cell_get_key(cell* c, int32_t n) {
  if (c == nullptr) {
    diag("%s (cell_get_key): NULL cell\n", kDiagOrigin);
    return nullptr;
  }
  // Callers count from 1, the list from 0: n = 1 asks for index 0.
  const entry* e = entry_at(c->entries, n - 1);
  return e != nullptr ? e->key : nullptr;
}

int32_t cell_get_num_keys(const cell* c) {
  if (c == nullptr) {
    diag("%s (cell_get_num_keys): NULL cell\n", kDiagOrigin);
    return 0;
  }
  return c->entries != nullptr ? c->entries->count : 0;
}

int cell_cmp(const cell* a, const cell* b) {
  // A null cell is passed on as a null list, so it compares like a cell that never had entries,
  // and without a message.
  return entry_cmp(a != nullptr ? a->entries : nullptr, b != nullptr ? b->entries : nullptr);
}

void cell_print(const cell* c, FILE* out) {
  if (out == nullptr) return;
  if (c == nullptr || c->entries == nullptr || c->entries->count == 0) {
    std::fputs("\tcell [NULL]\n", out);
    return;
  }
  std::fputs("\tcell [\n", out);
  entry_print(c->entries, out);
  std::fputs("\t]\n", out);
}
