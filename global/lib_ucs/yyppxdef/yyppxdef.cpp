// The runtime side of the scanner glue (see yyppxdef.h).
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

#include <algorithm>
#include <cstring>

#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

// The blank-delimited token that starts at at (at least one byte).
int first_token_length(const PpxContext* context, int at) {
  int end = at;
  while (end < context->words_len && context->words[end] != ' ') ++end;
  return std::max(1, end - at);
}

// The token where the scan stopped, as an output cell of its own.
void send_too_complex(PpxContext* context, const PpxTokenSpan& token) {
  cell* c = ppx_next_cell(context);
  if (c == nullptr) return;
  const size_t cap = static_cast<size_t>(context->instance->max_phrase);
  const std::string text(context->words + token.at, std::min(static_cast<size_t>(token.length), cap - 1));
  cell_pset(Lng_HLP_word, text.c_str(), c);
  cell_pset(Lng_HLP_comment, "_TOO_COMPLEX_", c);
  ++context->cell_count;
  ppx_align_unit(context, 1);
  context->align_new = 0;
}

}  // namespace

void ppx_begin_scan(PpxContext* context) {
  context->after_abbreviation = 0;
  context->align_new = 1;
  context->cells_exhausted = 0;
  context->scan_token = PpxTokenSpan{0, 0};
  context->exhausted_token = PpxTokenSpan{0, 0};
  context->resume_at = -1;
}

bool ppx_note_token(PpxContext* context, int at, int length) {
  if (context->cells_exhausted) return true;
  context->scan_token = PpxTokenSpan{at, length};
  return false;
}

void ppx_end_scan(PpxContext* context, int result, bool aborted) {
  const bool stopped = aborted || result != 0 || context->cells_exhausted;
  PpxTokenSpan token = context->cells_exhausted && !aborted ? context->exhausted_token : context->scan_token;
  token.at = std::clamp(token.at, 0, context->words_len);
  if (!stopped || token.at >= context->words_len) {
    // Read to the end (a stop in the closing NULs reads nothing more).
    context->words[0] = context->words[1] = '\0';
    context->words_len = 0;
    context->resume_at = -1;
    return;
  }
  if (!aborted) {
    SycMsg(context->task->engine, SYC_LVL_ATTENTION, "%s (%d): warning - input too complex\n", kPpxScanSource,
           __LINE__);
  }
  token.length = std::clamp(token.length, 0, context->words_len - token.at);
  if (token.length == 0) token.length = first_token_length(context, token.at);
  send_too_complex(context, token);
  context->resume_at = token.at + token.length;
}
