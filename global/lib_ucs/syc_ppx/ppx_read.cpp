// Storing one input item in the pre-processing context.
#include <cstdio>
#include <cstring>

#include "base/bounded.h"
#include "global/appl/except.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

constexpr int kMaxWordItem = 256;  // bytes of a word item read
constexpr int kSwitchWordSize = 16;
constexpr int kEmotionParam = 22;

// The word of a reading switch item: "\u" ... "\a" for subcodes 0-5, "\R"
// ... "\U" and the level for subcodes 6-16, with the date order after "\D"
// and the number format after "\N". Empty when the item names none.
void switch_word(int subcode, int argument, char (&word)[kSwitchWordSize]) {
  static const char kStyles[] = "usctda";
  static const char kFamilies[] = "RPSDHNTMWAU";
  static const char* const kLevels[] = {"--", "-", "*", "+", "++"};
  static const char* const kOrders[] = {"{mdy}", "{dmy}", "{ymd}", "{ym}", "{my}", "{dm}", "{md}", "{yr}"};
  static const char* const kFormats[] = {"{crd}", "{dig}", "{frc}", "{dec}"};
  word[0] = '\0';
  if (subcode >= 0 && subcode <= 5) {
    std::snprintf(word, sizeof word, "\\%c", kStyles[subcode]);
    return;
  }
  const int level = argument & 0x0F;
  if (subcode > 16 || level > 4) return;
  const char family = kFamilies[subcode - 6];
  const int value = argument >> 4;
  const char* after = "";
  if (family == 'D' && value >= 1 && value <= 8) after = kOrders[value - 1];
  if (family == 'N' && value >= 1 && value <= 4) after = kFormats[value - 1];
  std::snprintf(word, sizeof word, "\\%c%s%s", family, kLevels[level], after);
}

// Ends the stream after a failed read or keep.
void read_failed(SycTask* task, PpxContext* context, int line, const char* text) {
  SycMsgWhere(task, kPpxReadSource, line);
  SycMsg(task->engine, SYC_LVL_PERTE, "%s", text);
  SycPutFin(task, context->instance->read_error_status);
}

// A word item: at most 256 bytes of its payload become a word cell.
void read_word(SycTask* task, PpxContext* context, SycItem* item) {
  const int length = SycItemSize(*item);
  if (length != 0) {
    if (length > kMaxWordItem) {
      SycMsgWhere(task, kPpxReadSource, __LINE__);
      SycMsg(task->engine, SYC_LVL_ATTENTION, "L'item lu depasse la longueur maximale fixee pour un mot, len = %d\n",
             length);
    }
    char word[kMaxWordItem + 1] = {};
    const int n = length < kMaxWordItem ? length : kMaxWordItem;
    if (SycRead(task, word, n) < 0) {
      read_failed(task, context, __LINE__, "ERREUR SycRead\n");
      return;
    }
    word[n] = '\0';
    const PpxInstance& instance = *context->instance;
    if (instance.folds_accents && context->opt_d && context->hooks->fold_accents != nullptr) {
      const int coding = context->coding == SYC_VOX_CODING_NONE ? context->cur_coding : context->coding;
      context->hooks->fold_accents(word, static_cast<int>(std::strlen(word)), coding);
    }
    ppx_add_word_cell(context, word);
    if (instance.holds_exceptions) context->hold_next_except = ppx_ends_phrase(word);
  }
  SycRelease(task, item);
}

// A user exception: with a transcription and a word, the word is scanned
// between a placeholder of the exception and one of a SYC_NOP (the flush
// hook re-sends the exception's own reading and suppresses the scanner's);
// else its replacement text is read as a word.
void read_exception(SycTask* task, PpxContext* context, SycItem* item) {
  // A parked French exception comes back with its payload taken already.
  if (!ppx_payload_taken(*item) && SycKeep(task, item) < 0) {
    read_failed(task, context, __LINE__, "ERREUR SycKeep\n");
    return;
  }
  const PpxInstance& instance = *context->instance;
  if (instance.holds_exceptions && context->hold_next_except) {
    context->held_item = *item;
    context->except_held = 1;
    context->hold_next_except = 0;
    return;
  }
  const char* phon = exc_item_phon(*item);
  const char* word = exc_item_word(*item);
  if (phon[0] != '\0' && word[0] != '\0') {
    char cell_word[EXC_WORD_SIZE];
    kvx::bounded_copy(cell_word, sizeof cell_word, word);
    if (instance.holds_exceptions && std::strcmp(word, "YORK") == 0) {
      std::memcpy(SycItemPayload(*item) + EXC_WORD_OFFSET, "York", 4);
    }
    // make_room left space for the three cells.
    ppx_hold_item(context, *item);
    ppx_add_word_cell(context, cell_word);
    ppx_hold_item(context, SycItem{SYC_NOP, 0, 0});
    if (instance.holds_exceptions) context->except_queued = 1;
    return;
  }
  ppx_add_word_cell(context, exc_item_text(*item));
  SycRelease(task, item);
}

// Writes at once every held item (no text waits for a scan).
void put_held_at_once(SycTask* task, PpxContext* context) {
  for (int i = 0; i < context->cell_count; ++i) {
    cell* c = context->cells[i];
    if (ppx_is_placeholder(c)) {
      SycItem* held = &context->pending[cell_iget(Lng_HLP_unknown, c)];
      const int kind = held->kind;
      SycPut(task, held);
      if (ppx_separator_after(context->instance->separators_in_read, kind)) ppx_put_separator(task, context);
    }
    cell_clear(c);
  }
  context->cell_count = 0;
}

// Room for an item and the cells it may take (three for an exception).
// The read's own limits send a stretch before it comes to this.
void make_room(SycTask* task, PpxContext* context) {
  const PpxInstance& instance = *context->instance;
  if (context->pending_count + 2 > instance.pending_capacity || context->cell_count + 3 > instance.cell_capacity) {
    ppx_run_hooks(task, context);
  }
}

}  // namespace

void ppx_read(SycTask* task, PpxContext* context, SycItem* item) {
  make_room(task, context);
  const int32_t value = SycItemValue(*item);
  switch (item->kind) {
    case SYC_TXT:
    case SYC_PTM_WORD:
      read_word(task, context, item);
      break;
    case SYC_ALPHA:
      context->coding = value;
      SycRelease(task, item);
      break;
    case SYC_PTM_SEPR:
      if (item->length != 0) SycKeep(task, item);
      SycRelease(task, item);
      break;
    case SYC_SWITCH_TXT: {
      char word[kSwitchWordSize];
      const int subcode = static_cast<int>(static_cast<uint32_t>(value) >> 16);
      switch_word(subcode, value & 0xFFFF, word);
      if (subcode >= 0 && subcode <= 5) {
        for (int s = 0; s < PPX_STYLE_COUNT; ++s) context->mode.style_flags[s] = s == subcode ? 1 : 0;
      }
      ppx_add_word_cell(context, word);
      SycRelease(task, item);
      break;
    }
    case SYC_EXCEPT:
      read_exception(task, context, item);
      break;
    case SYC_PARAM:
      if ((static_cast<uint32_t>(value) >> 16) == kEmotionParam) {
        const int n = value & 0xFFFF;
        char word[kSwitchWordSize] = "\\emotion{";
        if (n <= 9) std::snprintf(word, sizeof word, "\\emotion{%d} ", n);
        ppx_add_word_cell(context, word);
      }
      [[fallthrough]];
    default:
      if (item->length != 0 && !ppx_payload_taken(*item) && SycKeep(task, item) < 0) {
        read_failed(task, context, __LINE__, "ERREUR SycKeep\n");
        return;
      }
      if (!ppx_hold_item(context, *item)) SycPut(task, item);
      break;
  }

  if (!context->text_seen) put_held_at_once(task, context);
  const PpxInstance& instance = *context->instance;
  const bool french_hold = instance.holds_exceptions &&
                           (context->except_held || (context->except_queued && context->hold_next_except));
  if (context->pending_count > instance.pending_trigger || 3 * context->cell_count > instance.cell_trigger ||
      french_hold) {
    const bool sent = ppx_start_stretch(task, context);
    if (instance.holds_exceptions) {
      if (sent) {
        context->except_queued = 0;
        SykFlushed(task);
      } else {
        context->flush_after_scan = 1;
      }
    }
  }
}
