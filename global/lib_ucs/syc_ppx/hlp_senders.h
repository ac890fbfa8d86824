// The token senders: how a language's scanner actions write output cells.
//
// Every sender works on the task's PpxContext. It appends cells after the
// cells in use and keeps the alignment table: one entry per input word of
// the word buffer, holding the number of output cells made for it.
// align_new says whether the next cell opens a new entry (a new input word
// begins: the scanner sets it at blanks) or adds to the last one; the
// senders clear it once they have sent.
//
// The cells run out at the instance's cell limit (748, bppb 1022): a sender
// that finds no room makes nothing more, returns 1, and notes in the
// context that the cells ran out (cells_exhausted); the scanner glue then
// stops the scan and the runtime scans the rest again with fresh cells.
//
// Markup strings. An expansion is a string of blank-separated tokens:
//   #n        a pause of n ms (Lng_HLP_pause, comment "_PUNCT_")
//   , - : ;   a token starting with one of these: punctuation
//   ( )       brackets; "(text" opens a bracket whose words are tagged text,
//             and its ")" closes it; neither makes a cell
//   [...]     a phonetic transcription of the next cell
//   {...}     a tag of the next cell
//   other     a word (cut to M - 1 characters), with the sender's comment
// A "[...]" or "{...}" group is one token even with blanks inside; one
// left open runs to the end of the string.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// The scanner matched 1 + n_extra input words and reads them as expansion,
// a markup string of n_words tokens (ucs_count_words). Keeps the alignment
// whole: the first n_extra words of the reading each cover one input word
// and the rest the last one; when the input words outnumber the reading,
// each extra input word gets an empty "_GARBAGE_" cell. Sets
// last_expansion. Returns n_words less the tagged brackets, or 1 when the
// cells ran out.
int hlp_send_expansion(const char* comment, PpxContext* context, const char* expansion, int n_words,
                       int n_extra);

// Sends the n_words tokens of text as Lng_HLP_text cells, for 1 + n_tokens
// input words: the first n_tokens tokens each cover one input word, the
// rest the last one. The record sender joins the pieces (without the
// blanks between them) and passes them on as one text item once a piece
// ends with "}". Returns n_words, or 1 when the cells ran out.
int hlp_send_text(const char* comment, PpxContext* context, const char* text, int n_words, int n_tokens);

// One Lng_HLP_punct cell (an empty punct makes a cell with the comment
// only: "_GARBAGE_" holds an input word's place without output). 1.
int hlp_send_punct(const char* punct, const char* comment, PpxContext* context);

// One cell with Lng_HLP_punct and Lng_HLP_eos ("yes" ends a sentence). An
// eos "emotion...:value" gives the comment "emotion..." and the eos value.
// 1.
int hlp_send_eos(const char* punct, const char* eos, PpxContext* context);

// One Lng_HLP_word cell with the comment "_TITLE_"; the word becomes
// last_expansion and title_pending is set. align_new is left as it is. 1.
int hlp_send_title(const char* word, PpxContext* context);

// Alignment bookkeeping: n more cells for the last entry (the first entry
// when there is none), or a new entry of n.
void hlp_align_add(PpxContext* context, int n);
void hlp_align_new(PpxContext* context, int n);

// The parse of one markup string by hlp_send_expansion and hlp_send_text.
struct PpxMarkupState {
  const char* comment;
  const char* markup;      // what is left of the markup string
  int n_words;             // the reading's word count, less the tagged brackets
  int n_sent_words;        // words sent with alignment
  int n_cells;             // cells made with alignment
  bool made_cell;          // the last token made a cell
  bool group_waiting;      // a "[...]" or "{...}" group waits for the next cell
  bool first_word;         // no word was made yet by this call
  int depth;               // bracket depth
  int tag_depth;           // depth of the tagging bracket, 0 when none
  int swallowed;           // tokens that made no cell
  char bracket_tag[PPX_MAX_PHRASE];
};

// Parses and stores the next token of state->markup; aligned: the cell is
// counted in the alignment table. 1, or 0 when no token was left.
int hlp_send_markup_token(PpxContext* context, PpxMarkupState* state, bool aligned);
