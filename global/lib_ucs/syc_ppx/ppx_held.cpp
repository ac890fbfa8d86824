// Items held back by a pre-processing task.
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

// Drops held items without sending them. Placeholder cells lead to the slots in pending, so they
// must still be intact and counted in cell_count at the call.
void ppx_release_held(SycTask* task, PpxContext* context) {
  for (int i = 0; i < context->cell_count; ++i) {
    cell* c = context->cells[i];
    if (!ppx_is_placeholder(c)) continue;
    const int index = cell_iget(Lng_HLP_unknown, c);
    if (index >= 0 && index < context->instance->pending_capacity) {
      SycItem* held = &context->pending[index];
      if (held->length < 0) SycRelease(task, held);
      *held = SycItem{SYC_NULL, 0, 0};
    }
    cell_clear(c);
  }
  // The parked exception has no placeholder cell, so the loop cannot reach it.
  if (context->except_held && context->held_item.length < 0) SycRelease(task, &context->held_item);
  context->held_item = SycItem{SYC_NULL, 0, 0};
  context->except_held = 0;
  context->pending_count = 0;
}
