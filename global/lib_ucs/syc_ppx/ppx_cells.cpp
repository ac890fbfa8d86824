// Cells of the pre-processing context (see ppx_cells.h).
#include "global/lib_ucs/syc_ppx/ppx_cells.h"

// Hands out cells in order from cells[cell_count]. Taking a cell does not count it: the caller
// raises cell_count once the cell is filled.
bool ppx_cells_full(PpxContext* context) {
  if (context->cell_count < context->instance->cell_limit) return false;
  if (!context->cells_exhausted) {
    context->cells_exhausted = 1;
    // Later calls still return true but leave this token alone while cells_exhausted stays set.
    context->exhausted_token = context->scan_token;
  }
  return true;
}

cell* ppx_next_cell(PpxContext* context, bool keep_content) {
  if (context->cell_count >= context->instance->cell_capacity) return nullptr;
  cell* c = context->cells[context->cell_count];
  if (!keep_content) cell_clear(c);
  return c;
}

bool ppx_add_word_cell(PpxContext* context, const char* word) {
  if (word == nullptr || word[0] == '\0') return true;  // nothing to read
  cell* c = ppx_next_cell(context);
  if (c == nullptr) return false;
  cell_pset(Lng_HLP_word, word, c);
  ++context->cell_count;
  context->text_seen = 1;
  return true;
}

bool ppx_hold_item(PpxContext* context, const SycItem& item) {
  // Slot and cell are both secured before the item is stored, so on false the item is still the
  // caller's to send.
  if (context->pending_count >= context->instance->pending_capacity) return false;
  cell* c = ppx_next_cell(context);
  if (c == nullptr) return false;
  context->pending[context->pending_count] = item;
  // The cell keeps the slot number, 2 for the third held item, by which the flush hook finds the
  // item in pending.
  cell_iset(Lng_HLP_unknown, context->pending_count, c);
  cell_iset(Lng_HLP_type, item.kind, c);
  ++context->pending_count;
  ++context->cell_count;
  return true;
}
