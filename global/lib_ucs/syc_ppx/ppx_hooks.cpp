// The word hook, the flush hook and the rounds that run them.
#include <algorithm>
#include <cstring>
#include <string>

#include "global/appl/except.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

constexpr PpxTokenSpan kNoWord = {0, -1};

// Brazilian: the text ends with a mark of , ; : . ! ? ("." is added).
void close_sentence(PpxContext* context, int* len) {
  if (*len == 0) return;
  --*len;  // the blank after the last word
  if (*len > 0 && std::strchr(",;:.!?", context->words[*len - 1]) == nullptr) context->words[(*len)++] = '.';
}

// Re-sends the item a placeholder holds, in its place.
void resend_held(SycTask* task, PpxContext* context, cell* c) {
  const int index = cell_iget(Lng_HLP_unknown, c);
  cell_clear(c);
  if (index < 0 || index >= context->instance->pending_capacity) return;
  SycItem* held = &context->pending[index];
  const int kind = held->kind;
  if (kind == SYC_EXCEPT) {
    // The exception's own reading replaces the scanner's.
    const char* category = exc_item_cat(*held);
    cell_pset(Lng_HLP_word, exc_item_word(*held), c);
    cell_pset(Lng_HLP_xsc, exc_item_phon(*held), c);
    cell_pset(Lng_HLP_comment, "_EXCEPT_", c);
    cell_pset(Lng_HLP_tag, category, c);
    ppx_send_hlp(task, c);
    cell_clear(c);
    if (context->instance->stops_after_except && category[0] == '\0') context->stop_after_except = 1;
    SycRelease(task, held);
    context->except_active = 1;
  } else if (kind == SYC_NOP) {
    context->except_active = 0;
  } else {
    SycPut(task, held);
  }
  *held = SycItem{SYC_NULL, 0, 0};
  if (ppx_separator_after(context->instance->separators_in_flush, kind)) ppx_put_separator(task, context);
  if (context->pending_count > 0) --context->pending_count;
}

// Sends n output cells from index first; a sentence end is followed by a
// phrase mark unless the instance sends none.
void send_outputs(SycTask* task, PpxContext* context, int first, int n) {
  const int end = std::min(first + n, context->cell_count);
  for (int j = first; j < end; ++j) {
    cell* c = context->cells[j];
    ppx_send_hlp(task, c);
    if (!context->instance->no_eos_phrase_mark && cell_get_value_type(Lng_HLP_eos, c) != 0) {
      put_phr_mark(task, &context->phrase_counter);
    }
  }
}

// The input cells this round sends: all handed to the scan, or, when the
// scan stopped early, those up to the last word it reached.
int walked_cells(const PpxContext* context) {
  if (context->resume_at < 0) return context->positions;
  int walk = 0;
  for (int i = 0; i < context->positions; ++i) {
    const PpxTokenSpan& w = context->cell_word[i];
    if (w.length >= 0 && w.at < context->resume_at) walk = i + 1;
  }
  return walk;
}

// Keeps, in their order, the input cells after the walked ones (their words
// back from the word buffer) and the unread end of a word the scan stopped
// in, for the next round; renumbers the items they hold. Every other cell
// is emptied.
void keep_rest(PpxContext* context, int walk) {
  const int used = std::min(context->cell_count + 1, context->instance->cell_capacity);
  cell* order[PPX_MAX_CELLS];
  bool kept[PPX_MAX_CELLS] = {};
  int k = 0;
  auto restore = [&](int i, int from) {
    const PpxTokenSpan& w = context->cell_word[i];
    const int end = w.at + w.length;
    cell_clear(context->cells[i]);
    cell_pset(Lng_HLP_word, std::string(context->words + from, static_cast<size_t>(end - from)).c_str(),
              context->cells[i]);
  };
  const int last = walk - 1;
  if (context->resume_at >= 0 && last >= 0) {
    const PpxTokenSpan& w = context->cell_word[last];
    if (w.length >= 0 && w.at + w.length > context->resume_at) {
      restore(last, context->resume_at);
      order[k++] = context->cells[last];
      kept[last] = true;
    }
  }
  SycItem held[PPX_MAX_PENDING];
  int n_held = 0;
  bool words_kept = k > 0;
  for (int i = walk; i < context->inputs; ++i) {
    cell* c = context->cells[i];
    if (ppx_is_placeholder(c)) {
      const int index = cell_iget(Lng_HLP_unknown, c);
      held[n_held] = context->pending[index];
      cell_iset(Lng_HLP_unknown, n_held++, c);
    } else if (context->cell_word[i].length >= 0) {
      restore(i, context->cell_word[i].at);
      words_kept = true;
    } else if (cell_get_value_type(Lng_HLP_word, c) != 0) {
      words_kept = true;
    }
    order[k++] = c;
    kept[i] = true;
  }
  int n = k;
  for (int i = 0; i < context->instance->cell_capacity; ++i) {
    if (kept[i]) continue;
    if (i < used) cell_clear(context->cells[i]);
    order[n++] = context->cells[i];
  }
  std::copy(order, order + context->instance->cell_capacity, context->cells);
  std::copy(held, held + n_held, context->pending);
  context->pending_count = n_held;
  context->cell_count = k;
  context->text_seen = words_kept ? 1 : 0;
}

}  // namespace

void ppx_word_hook(PpxContext* context) {
  if (context->cell_count == 0) return;
  const int capacity = context->instance->word_capacity;
  int len = 0;
  int handed = context->cell_count;
  for (int i = 0; i < context->cell_count; ++i) context->cell_word[i] = kNoWord;
  for (int i = 0; i < context->cell_count; ++i) {
    const char* word = cell_pget(Lng_HLP_word, context->cells[i]);
    if (word == nullptr) continue;
    int n = static_cast<int>(std::strlen(word));
    if (len + n + 3 > capacity) {
      if (len > 0) {
        // No room left: this word and what follows wait for the next round.
        handed = i;
        break;
      }
      n = capacity - 3;
    }
    std::memcpy(context->words + len, word, static_cast<size_t>(n));
    context->words[len + n] = ' ';
    context->cell_word[i] = PpxTokenSpan{len, n};
    len += n + 1;
    cell_zap_key(Lng_HLP_word, context->cells[i]);
  }
  if (context->instance->closes_sentence) close_sentence(context, &len);
  context->words[len] = '\0';
  context->words[len + 1] = '\0';
  context->words_len = len;
  context->positions = handed;
  context->inputs = context->cell_count;
  context->align_count = 0;
  context->text_seen = 0;
  context->resume_at = -1;
  if (context->hooks->run_lexer != nullptr) context->hooks->run_lexer(context);
}

void ppx_flush_hook(SycTask* task, PpxContext* context) {
  if (context->instance->stops_after_except) context->stop_after_except = 0;
  const int walk = walked_cells(context);
  int entry = 0;
  int out = context->inputs;
  auto next_entry = [&]() { return entry < context->align_count ? context->align[entry] : 0; };
  for (int i = 0; i < walk; ++i) {
    cell* c = context->cells[i];
    if (ppx_is_placeholder(c)) {
      resend_held(task, context, c);
    } else if (const int n = next_entry(); n > 0) {
      ++entry;
      send_outputs(task, context, out, n);
      out += n;
    }
  }
  // Output cells past the last input word: in groups of the entries left,
  // then the rest at once.
  while (out < context->cell_count) {
    const int entry_size = next_entry();
    const int n = entry_size > 0 ? entry_size : context->cell_count - out;
    if (entry_size > 0) ++entry;
    send_outputs(task, context, out, n);
    out += n;
  }
  keep_rest(context, walk);
  context->positions = 0;
  context->inputs = 0;
  context->align_count = 0;
  context->resume_at = -1;
}

bool ppx_run_round(SycTask* task, PpxContext* context) {
  ppx_word_hook(context);
  ppx_flush_hook(task, context);
  return context->cell_count == 0;
}

bool ppx_start_stretch(SycTask* task, PpxContext* context) {
  if (ppx_run_round(task, context)) return true;
  context->rounds_left = 1;
  return false;
}

void ppx_run_hooks(SycTask* task, PpxContext* context) {
  while (!ppx_run_round(task, context)) {
  }
}
