// Cells of the pre-processing context: input cells (words and placeholders
// of held items) first, output cells after them.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

// Whether the senders must stop: the cells in use reached the instance's
// limit. The first time, the token being scanned is noted as the one where
// the cells ran out.
bool ppx_cells_full(PpxContext* context);

// The next cell to fill (cells[cell_count]), cleared unless it already
// holds a waiting "[...]" or "{...}" group; null when no cell is left.
cell* ppx_next_cell(PpxContext* context, bool keep_content = false);

// A new input cell holding a word (an empty word makes none); false when
// no cell is left.
bool ppx_add_word_cell(PpxContext* context, const char* word);

// Holds an item back behind a new placeholder cell; false when no slot is
// left.
bool ppx_hold_item(PpxContext* context, const SycItem& item);

// Whether a cell is the placeholder of a held item.
inline bool ppx_is_placeholder(cell* c) { return cell_get_value_type(Lng_HLP_unknown, c) == ENTRY_INT; }
