// Markup strings: hlp_send_expansion, hlp_send_text and the token parser
// they share.
#include <cstring>

#include "base/bounded.h"
#include "global/lib_ucs/syc_ppx/hlp_senders.h"
#include "global/lib_ucs/syc_ppx/ppx_cells.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

// Whether text holds a token (anything but blanks).
bool has_token(const char* text) {
  while (ucs_is_blank(*text)) ++text;
  return *text != '\0';
}

void start(PpxMarkupState* state, const char* comment, const char* markup, int n_words) {
  state->comment = comment;
  state->markup = markup != nullptr ? markup : "";
  state->n_words = n_words;
  state->n_sent_words = 0;
  state->n_cells = 0;
  // Starts as true so that must_stop also checks for room before the first token.
  state->made_cell = true;
  state->group_waiting = false;
  state->first_word = true;
  state->depth = 0;
  state->tag_depth = 0;
  state->swallowed = 0;
  state->bracket_tag[0] = '\0';
}

// A group left waiting at the end of the markup has no cell to go with.
void finish(PpxContext* context, PpxMarkupState* state) {
  // The group was written into the cell at cell_count, which is not counted yet. Without the
  // clearing its transcription or tag could stay there for a later token; the capacity test keeps
  // the index in range.
  if (state->group_waiting && context->cell_count < context->instance->cell_capacity) {
    cell_clear(context->cells[context->cell_count]);
  }
  state->group_waiting = false;
}

// Whether a sender must stop before its next token: the cells are full and
// the last token made a cell (a waiting group still gets its word).
bool must_stop(PpxContext* context, const PpxMarkupState* state) {
  return state->made_cell && ppx_cells_full(context);
}

// The content of a "[...]" or "{...}" group, without its brackets.
void group_content(char* token) {
  size_t n = std::strlen(token);
  const char close = token[0] == '[' ? ']' : '}';
  // A group left open has no closing bracket to cut, and a lone "[" is kept out by n > 1.
  if (n > 1 && token[n - 1] == close) token[--n] = '\0';
  // The n bytes include the terminator: "[ab]" is cut to "[ab", n is 3, and 'a', 'b' and the 0
  // move down. A lone "[" becomes empty.
  std::memmove(token, token + 1, n);
}

// The French capital of a "_WEB_" word, unless its tag is 105 or it is one
// of the language's readings that keep lower case.
void capitalise_web_word(const PpxContext* context, const char* comment, cell* c, char* word) {
  if (!context->instance->capitalises_web || comment == nullptr || std::strcmp(comment, "_WEB_") != 0) return;
  if (word[0] < 'a' || word[0] > 'z') return;
  // Reads the tag from the cell itself, so a tag must be stored there before this call.
  const char* tag = cell_pget(Lng_HLP_tag, c);
  if (tag != nullptr && std::strcmp(tag, "105") == 0) return;
  if (context->hooks->keeps_web_case != nullptr) {
    // The hook is given the word with a blank after it; the two extra bytes leave room for that
    // blank.
    char probe[PPX_MAX_PHRASE + 2];
    kvx::bounded_copy(probe, sizeof probe, word);
    kvx::bounded_append(probe, sizeof probe, " ");
    if (context->hooks->keeps_web_case(probe)) return;
  }
  word[0] = static_cast<char>(word[0] - 'a' + 'A');
}

enum class Made { kNothing, kMark, kWord };

}  // namespace

// Takes one token off the markup and sorts it into a word, a mark or nothing. Groups return early,
// and swallowed tokens leave before any counting; the common tail counts the cell and, if aligned,
// enters it in the alignment table. A result of 1 therefore means that a token was consumed, not
// that a cell was made.
int hlp_send_markup_token(PpxContext* context, PpxMarkupState* state, bool aligned) {
  const PpxInstance& instance = *context->instance;
  // The instance's max_phrase must not exceed PPX_MAX_PHRASE, as it is the size passed for this
  // buffer.
  char token[PPX_MAX_PHRASE];
  state->markup += ucs_next_token(token, static_cast<size_t>(instance.max_phrase), state->markup);
  if (token[0] == '\0') return 0;

  Made made = Made::kMark;
  cell* c = nullptr;
  // When no cell is to be had, c stays null and the token is swallowed below.
  auto take_cell = [&] {
    c = ppx_next_cell(context, state->group_waiting);
    return c != nullptr;
  };
  switch (token[0]) {
    case '#':
      if (take_cell()) {
        cell_pset(Lng_HLP_pause, token + 1, c);
        cell_pset(Lng_HLP_comment, "_PUNCT_", c);
      }
      break;
    case ',':
    case '-':
    case ':':
    case ';':
      if (take_cell()) {
        cell_pset(Lng_HLP_punct, token, c);
        cell_pset(Lng_HLP_comment, "_PUNCT_", c);
      }
      break;
    case '(':
      ++state->depth;
      if (token[1] != '\0') {
        kvx::bounded_copy(state->bracket_tag, sizeof state->bracket_tag, token + 1);
        // Remembers the depth at which the tag began, so that plain brackets inside do not end it.
        // In "(105 a ( b ) c )" the inner ")" is met at depth 2 and makes a cell, while the last
        // one, at depth 1, ends the tag.
        state->tag_depth = state->depth;
        --state->n_words;
        made = Made::kNothing;
      } else if (take_cell()) {
        cell_pset(Lng_HLP_bracket, "(", c);
      }
      break;
    case ')':
      if (state->depth == state->tag_depth) {
        state->bracket_tag[0] = '\0';
        state->tag_depth = 0;
        --state->n_words;
        made = Made::kNothing;
      } else if (take_cell()) {
        cell_pset(Lng_HLP_bracket, ")", c);
      }
      // Lowered only after the comparison above, which needs the depth of the bracket being
      // closed.
      --state->depth;
      break;
    case '[':
    case '{': {
      const bool xsc = token[0] == '[';
      group_content(token);
      if (take_cell()) {
        cell_pset(xsc ? Lng_HLP_xsc : Lng_HLP_tag, token, c);
        // cell_count is not raised: the next token fills this same cell. With made_cell false,
        // must_stop lets that token through.
        state->group_waiting = true;
      }
      state->made_cell = false;
      ++state->swallowed;
      return 1;
    }
    default:
      made = Made::kWord;
      if (take_cell()) {
        // The tag goes in before the word because capitalise_web_word looks it up in the cell.
        if (state->bracket_tag[0] != '\0') cell_pset(Lng_HLP_tag, state->bracket_tag, c);
        if (static_cast<int>(std::strlen(token)) > instance.max_word - 1) token[instance.max_word - 1] = '\0';
        capitalise_web_word(context, state->comment, c, token);
        cell_pset(Lng_HLP_word, token, c);
        cell_pset(Lng_HLP_comment, state->comment, c);
      }
      break;
  }
  if (made == Made::kNothing || c == nullptr) {
    state->made_cell = false;
    ++state->swallowed;
    return 1;
  }

  ++context->cell_count;
  state->made_cell = true;
  state->group_waiting = false;
  const bool first_word = made == Made::kWord && state->first_word;
  if (made == Made::kWord) state->first_word = false;
  if (!aligned) return 1;
  ++state->n_cells;
  if (made == Made::kMark) {
    // For a mark at the very start of the table, clearing align_new lets the first word join the
    // mark's entry: ", oui" gives a single entry of 2 rather than two entries of 1.
    if (context->align_count == 0) context->align_new = 0;
    hlp_align_add(context, 1);
  } else {
    ++state->n_sent_words;
    // With align_new clear, the first word still belongs to the current input word and joins its
    // entry. Setting the flag then makes ppx_align_unit open a new entry for what follows; later
    // words open their own.
    if (first_word && !context->align_new) {
      hlp_align_add(context, 1);
      context->align_new = 1;
    } else {
      hlp_align_new(context, 1);
    }
  }
  return 1;
}

int hlp_send_expansion(const char* comment, PpxContext* context, const char* expansion, int n_words,
                       int n_extra) {
  // With n_extra = 3 and n_words = 2, limit is 1 and garbage is 2: one word alone, the other for
  // the second input word and two fillers make the 4 input words. With n_extra = 1 and n_words =
  // 3, limit is 1 and garbage 0.
  const int garbage = n_extra >= n_words ? n_extra - n_words + 1 : 0;
  const int limit = n_extra >= n_words ? n_words - 1 : n_extra;
  ppx_set_last_expansion(context, expansion);
  ppx_align_clear_next(context);

  PpxMarkupState state;
  start(&state, comment, expansion, n_words);
  // The limit counts words only, so marks between them are sent as well without using up an input
  // word.
  while (state.n_sent_words < limit && has_token(state.markup)) {
    if (must_stop(context, &state)) {
      finish(context, &state);
      return 1;
    }
    hlp_send_markup_token(context, &state, true);
  }
  bool unaligned = false;
  while (has_token(state.markup)) {
    if (must_stop(context, &state)) {
      finish(context, &state);
      return 1;
    }
    hlp_send_markup_token(context, &state, false);
    unaligned = true;
  }
  finish(context, &state);
  // The rest is entered in one step: of three plain words with one aligned, 3 - 1 = 2 cells go to
  // the last input word.
  if (unaligned) ppx_align_unit(context, state.n_words - state.n_cells);
  for (int i = 0; i < garbage; ++i) {
    // Set again on each round because hlp_send_punct clears it; otherwise the fillers would pile
    // up in one entry.
    context->align_new = 1;
    hlp_send_punct("", "_GARBAGE_", context);
  }
  context->align_new = 0;
  return state.n_words;
}

int hlp_send_text(const char* comment, PpxContext* context, const char* text, int n_words, int n_tokens) {
  const PpxInstance& instance = *context->instance;
  ppx_align_clear_next(context);
  const char* rest = text != nullptr ? text : "";
  char token[PPX_MAX_PHRASE];
  bool first = true;
  bool unaligned = false;
  for (int sent = 0; has_token(rest); ++sent) {
    // Stopping here returns before the resets at the end, so align_new and last_expansion stay as
    // they are.
    if (ppx_cells_full(context)) return 1;
    rest += ucs_next_token(token, static_cast<size_t>(instance.max_phrase), rest);
    cell* c = ppx_next_cell(context);
    if (c == nullptr) return 1;
    cell_pset(Lng_HLP_text, token, c);
    cell_pset(Lng_HLP_comment, comment, c);
    ++context->cell_count;
    // Tokens from index n_tokens on are not entered one by one. With n_words = 5 and n_tokens = 2
    // the table gets 1, 1 and, after the loop, 3.
    if (sent >= n_tokens) {
      unaligned = true;
    } else if (first && !context->align_new) {
      hlp_align_add(context, 1);
      context->align_new = 1;
    } else {
      hlp_align_new(context, 1);
    }
    first = false;
  }
  if (unaligned) ppx_align_unit(context, n_words - n_tokens);
  // Unlike an expansion, a text leaves no last expansion behind and also ends a pending title.
  context->last_expansion[0] = '\0';
  context->align_new = 0;
  context->title_pending = 0;
  return n_words;
}
