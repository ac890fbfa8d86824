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
cell* cell_copy(const cell* c);

void cell_iset(const char* key, int32_t value, cell* c);
void cell_fset(const char* key, double value, cell* c);
// Stores a private copy; an empty or NULL string is not stored.
void cell_pset(const char* key, const char* value, cell* c);
// Stores the pointer itself; the caller keeps the string alive.
void cell_pset_nocopy(const char* key, const char* value, cell* c);

int32_t cell_iget(const char* key, cell* c);
double cell_fget(const char* key, cell* c);
const char* cell_pget(const char* key, cell* c);

void cell_zap_key(const char* key, cell* c);
// Key of the n-th entry in key order (from 1); NULL outside 1..count.
const char* cell_get_key(cell* c, int32_t n);
int32_t cell_get_num_keys(const cell* c);
// ENTRY_* type of key, 0 when absent.
int32_t cell_get_value_type(const char* key, cell* c);

// Number of differences between two cells.
int cell_cmp(const cell* a, const cell* b);

// Diagnostic dump of a cell to out.
void cell_print(const cell* c, FILE* out);

// cell_free in the form of a node free callback.
void cell_free_value(void* value);
