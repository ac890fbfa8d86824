// The item loop of the pre-processing template.
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

constexpr int kLongMarkUnit = 48;  // segment marks of this unit or more end the stretch

// Hands an item on unchanged (its payload taken first).
void pass_on(SycTask* task, SycItem* item) {
  if (item->kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(*item));
    return;
  }
  if (item->length != 0) SycKeep(task, item);
  SycPut(task, item);
  if (item->kind == SYC_FLUSH || item->kind == SYC_NIP) SykFlushed(task);
}

// Brazilian: after a re-sent exception without category, a "." word ends
// the sentence before the stretch is closed.
void close_after_except(PpxContext* context) {
  if (context->instance->stops_after_except && context->stop_after_except) ppx_add_word_cell(context, ".");
}

// A segment mark of a long unit: the stretch before it is sent, then the
// mark; in Brazilian, after a re-sent exception without category, the mark
// waits behind a "." word instead.
void long_mark(SycTask* task, PpxContext* context, SycItem* item) {
  ppx_run_hooks(task, context);
  const PpxInstance& instance = *context->instance;
  if (instance.stops_after_except && context->stop_after_except) {
    ppx_add_word_cell(context, ".");
    if (!ppx_hold_item(context, *item)) SycPut(task, item);
    if (context->pending_count > instance.mark_pending_trigger || context->cell_count > instance.mark_cell_trigger) {
      ppx_run_hooks(task, context);
    }
  } else {
    SycPut(task, item);
  }
  SykFlushed(task);
}

// The next item: a parked French exception first.
SycItem next_item(SycTask* task, PpxContext* context) {
  if (context->except_held) {
    SycItem item = context->held_item;
    context->held_item = SycItem{SYC_NULL, 0, 0};
    context->except_held = 0;
    context->hold_next_except = 0;
    return item;
  }
  return SycGet(task);
}

// One item of a language with its scanner.
void read_step(SycTask* task, PpxContext* context) {
  SycItem item = next_item(task, context);
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX:
      ppx_run_hooks(task, context);
      ppx_set_voice(context, SycItemValue(item));
      pass_on(task, &item);
      SykFlushed(task);
      return;
    case SYC_SGM:
      context->sentence_start = 1;
      if ((static_cast<uint32_t>(SycItemValue(item)) >> 16) >= kLongMarkUnit) {
        long_mark(task, context, &item);
        return;
      }
      break;
    case SYC_FLUSH:
    case SYC_NIP:
      close_after_except(context);
      ppx_run_hooks(task, context);
      pass_on(task, &item);
      return;
    case SYC_FIN:
      ppx_run_hooks(task, context);
      SycPutFin(task, SycItemValue(item));
      return;
    default:
      break;
  }
  if (context->cur_handled == 1) {
    ppx_read(task, context, &item);
  } else {
    pass_on(task, &item);
  }
}

}  // namespace

void ppx_step(SycTask* task, PpxContext* context) {
  if (context->hooks->run_lexer != nullptr) {
    read_step(task, context);
    return;
  }
  // No scanner for this language yet: every item passes unchanged.
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
  } else {
    pass_on(task, &item);
  }
}
