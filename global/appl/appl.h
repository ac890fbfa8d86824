// Application services of the engine framework: the item ring and the
// "plain" external line (items as text, one per line). The item text form
// they use is global/syc/sycitemtext.h.
#pragma once

#include <cstdio>

#include "global/syc/sycitemtext.h"
#include "global/syc/sykimpl.h"

// ---------------------------------------------------------------------------
// Item ring: a fixed ring of item headers that drops its oldest item when
// full.
struct SycItemRing {
  int32_t write;
  int32_t read;
  int32_t last;    // index of the last slot (the capacity)
  SycItem* slots;  // capacity + 1 slots, in the same block
};

SycItemRing* item_ring_new(int capacity);
void item_ring_free(SycItemRing* ring);
// Null, or, when the ring was full, the slot of the dropped oldest item
// (readable until the next push).
SycItem* item_ring_push(SycItemRing* ring, SycItem item);
// The slot of the oldest item, or null when empty.
SycItem* item_ring_pop(SycItemRing* ring);

// ---------------------------------------------------------------------------
// The "plain" external line: the seven callbacks of the registry's "null"
// row.
inline constexpr int SYC_PLAIN_LINE_SIZE = 512;
inline constexpr int SYC_PLAIN_DATA_SIZE = 2048;

struct SycPlainIn {
  FILE* stream;
  int32_t owned;                      // 0 for standard input
  char line[SYC_PLAIN_LINE_SIZE];
  uint8_t data[SYC_PLAIN_DATA_SIZE];  // payload being read
  int32_t data_len;
  int32_t data_pos;
  int32_t error;
  int32_t eof;
};

// Input: the state above. Output: the FILE* itself (standard output is
// never closed).
void* fopen_nos_in(SycTask* task, const char* name);
void fclose_nos_in(SycTask* task, void* state);
SycItem plain_line_read_item(SycTask* task, void* state);
int plain_line_read_data(SycTask* task, void* state, int n, void* buffer);
void* fopen_nos_out(SycTask* task, const char* name);
void fclose_nos_out(SycTask* task, void* stream);
int plain_line_write_item(SycTask* task, void* stream, SycItem item);

// The registry's last row, "null": no entries, the seven plain-line
// callbacks.
SycModuleDesc syc_null_module();

// Reads the next item of a plain input line; payloads point into the line's
// data buffer and stay valid until the next call.
SycItem plain_read_item(SycTask* task, SycPlainIn* line);
