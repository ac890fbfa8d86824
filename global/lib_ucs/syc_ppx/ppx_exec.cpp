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

// Sends the stretch before the item goes on: true when it is all sent (or,
// for an item handled again, was sent over the last steps); otherwise the
// item waits and is handled again once the rest is sent.
bool stretch_sent_before(SycTask* task, PpxContext* context, const SycItem& item, bool again) {
  if (again || ppx_start_stretch(task, context)) return true;
  context->waiting = item;
  return false;
}

// A segment mark of a long unit: the stretch before it is sent, then the
// mark; in Brazilian, after a re-sent exception without category, the mark
// waits behind a "." word instead.
void long_mark(SycTask* task, PpxContext* context, SycItem* item, bool again) {
  if (!stretch_sent_before(task, context, *item, again)) return;
  const PpxInstance& instance = *context->instance;
  if (instance.stops_after_except && context->stop_after_except) {
    ppx_add_word_cell(context, ".");
    if (!ppx_hold_item(context, *item)) SycPut(task, item);
    if (context->pending_count > instance.mark_pending_trigger || context->cell_count > instance.mark_cell_trigger) {
      ppx_start_stretch(task, context);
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

// One item of a language with its scanner; again: the item waited for the
// stretch before it, which is now sent.
void handle_item(SycTask* task, PpxContext* context, SycItem item, bool again) {
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX:
      if (!stretch_sent_before(task, context, item, again)) return;
      ppx_set_voice(context, SycItemValue(item));
      pass_on(task, &item);
      SykFlushed(task);
      return;
    case SYC_SGM:
      if (!again) context->sentence_start = 1;
      if ((static_cast<uint32_t>(SycItemValue(item)) >> 16) >= kLongMarkUnit) {
        long_mark(task, context, &item, again);
        return;
      }
      break;
    case SYC_FLUSH:
    case SYC_NIP:
      if (!again) close_after_except(context);
      if (!stretch_sent_before(task, context, item, again)) return;
      pass_on(task, &item);
      return;
    case SYC_FIN:
      if (!stretch_sent_before(task, context, item, again)) return;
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

// The next round of a stretch; once it is all sent, what waited for it.
void continue_stretch(SycTask* task, PpxContext* context) {
  if (!ppx_run_round(task, context)) return;
  context->rounds_left = 0;
  if (context->flush_after_scan) {
    context->flush_after_scan = 0;
    context->except_queued = 0;
    SykFlushed(task);
  }
  if (context->waiting.kind == SYC_NULL) return;
  const SycItem item = context->waiting;
  context->waiting = SycItem{SYC_NULL, 0, 0};
  handle_item(task, context, item, true);
}

}  // namespace

void ppx_step(SycTask* task, PpxContext* context) {
  if (context->hooks->run_lexer != nullptr) {
    if (context->rounds_left) {
      continue_stretch(task, context);
    } else {
      handle_item(task, context, next_item(task, context), false);
    }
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
