// Alignment bookkeeping and the single-cell senders.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "base/bounded.h"
#include "global/lib_ucs/syc_ppx/hlp_senders.h"
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

constexpr int kEmotionSize = 20;  // an "emotion..." eos is read as at most 19 characters

// One cell with the given string keys (null or empty values are not set),
// counted as one alignment unit; null when the cells are full.
cell* send_cell(PpxContext* context, std::initializer_list<std::pair<const char*, const char*>> values) {
  ppx_align_clear_next(context);
  if (ppx_cells_full(context)) return nullptr;
  cell* c = ppx_next_cell(context);
  if (c == nullptr) return nullptr;
  for (const auto& [key, value] : values) cell_pset(key, value, c);
  // The cell is counted and entered in the alignment table together, so a failed send changes
  // neither count.
  ++context->cell_count;
  ppx_align_unit(context, 1);
  return c;
}

}  // namespace

void ppx_align_clear_next(PpxContext* context) {
  // Keeps a 0 after the last entry as the table's terminator; the test stops the write once the
  // table is as long as the cell capacity.
  if (context->align_count < context->instance->cell_capacity) context->align[context->align_count] = 0;
}

// With entries 2, 1 and n = 3 the table becomes 2, 4.
void hlp_align_add(PpxContext* context, int n) {
  if (context->align_count == 0) {
    context->align[0] = n;
    context->align[1] = 0;
    context->align_count = 1;
    return;
  }
  context->align[context->align_count - 1] += n;
  ppx_align_clear_next(context);
}

// With a capacity of 4 and three entries in use, n is added to the third entry, and slot 3 keeps
// the 0.
void hlp_align_new(PpxContext* context, int n) {
  // The table never grows past the cells: a last slot keeps its terminator.
  if (context->align_count + 1 >= context->instance->cell_capacity) {
    hlp_align_add(context, n);
    return;
  }
  context->align[context->align_count] = n;
  ++context->align_count;
  context->align[context->align_count] = 0;
}

int hlp_send_punct(const char* punct, const char* comment, PpxContext* context) {
  send_cell(context, {{Lng_HLP_punct, punct}, {Lng_HLP_comment, comment}});
  // Cleared only after send_cell, which reads the flag to choose between a new entry and the last
  // one.
  context->align_new = 0;
  return 1;
}

int hlp_send_eos(const char* punct, const char* eos, PpxContext* context) {
  char comment[kEmotionSize] = "";
  char value[kEmotionSize];
  const char* eos_value = eos;
  // "emotion3:yes" becomes the comment "emotion3" and the eos value "yes"; without a colon the
  // whole text is the comment and no eos is set. A null or other eos is passed on as it is, with
  // an empty comment.
  if (eos != nullptr && std::strncmp(eos, "emotion", 7) == 0) {
    kvx::bounded_copy(comment, sizeof comment, eos);
    char* colon = std::strchr(comment, ':');
    eos_value = "";
    if (colon != nullptr) {
      *colon = '\0';
      // The value is read from the already shortened copy, so comment, colon and value share the
      // 19 characters.
      kvx::bounded_copy(value, sizeof value, colon + 1);
      eos_value = value;
    }
  }
  send_cell(context, {{Lng_HLP_punct, punct}, {Lng_HLP_eos, eos_value}, {Lng_HLP_comment, comment}});
  // An eos forgets the last expansion and ends a pending title, which hlp_send_punct does not.
  context->last_expansion[0] = '\0';
  context->title_pending = 0;
  context->align_new = 0;
  return 1;
}

int hlp_send_title(const char* word, PpxContext* context) {
  send_cell(context, {{Lng_HLP_word, word}, {Lng_HLP_comment, "_TITLE_"}});
  ppx_set_last_expansion(context, word);
  context->title_pending = 1;
  return 1;
}

void ppx_align_unit(PpxContext* context, int n) {
  if (context->align_new) {
    hlp_align_new(context, n);
  } else {
    hlp_align_add(context, n);
  }
}

void ppx_set_last_expansion(PpxContext* context, const char* text) {
  // The last_expansion buffer must hold max_phrase + 4 bytes, as this is the limit given to the
  // copy.
  const size_t cap = static_cast<size_t>(context->instance->max_phrase) + 4;
  kvx::bounded_copy(context->last_expansion, cap, text != nullptr ? text : "");
  // Trailing spaces are removed, so "abc  " is kept as "abc"; a null text gives an empty string.
  size_t n = std::strlen(context->last_expansion);
  while (n > 0 && context->last_expansion[n - 1] == ' ') context->last_expansion[--n] = '\0';
}
