/*
 * Writes the finished structure to the trace log, one line for each word or punctuation mark in
 * utterance order. The links of the word root give that order; each word leads on to its
 * constituent and syllables, and each syllable to its phonemes. Cells are only read.
 */
#include "thamwick3/prosody/pro_trace.h"

#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/prosody/pro_keys.h"

namespace {

constexpr const char* kSource = "thamwick3/prosody/syc_pro";

// Accents count from 1, so 3 picks kNames[2], "L+H*". Any other number gives the error text, and
// the caller prints the number beside it.
const char* accent_name(int accent) {
  static const char* const kNames[] = {"H*", "L*", "L+H*", "L*+H", "H+L*", "H+!H*"};
  return accent >= 1 && accent <= 6 ? kNames[accent - 1] : "PITCH_ACCENT_ERROR";
}

const char* boundary_name(int boundary) {
  static const char* const kNames[] = {"H-", "L-", "H-L%", "L-L%", "H-H%", "L-H%"};
  return boundary >= 1 && boundary <= 6 ? kNames[boundary - 1] : "BOUNDARY_TONE_ERROR";
}

// A number of a cell as an integer or a real, whichever it was stored as.
int integer(const char* key, cell* c) {
  // A real is cut towards zero, so 2.7 shows as 2.
  return cell_get_value_type(key, c) == ENTRY_DOUBLE ? static_cast<int>(cell_fget(key, c)) : cell_iget(key, c);
}
double real(const char* key, cell* c) {
  return cell_get_value_type(key, c) == ENTRY_INT ? cell_iget(key, c) : cell_fget(key, c);
}
const char* text(const char* key, cell* c) {
  // A missing text becomes an empty one, because "%s" must not be given null.
  const char* t = cell_pget(key, c);
  return t != nullptr ? t : "";
}

void trace_syllable(SycProcess* engine, const ProsodyStreams& s, node* syllable) {
  cell* c = pro_cell(syllable);
  // Printed only when stored as one of the two string types, as the value is read as text.
  if (cell_get_value_type(pro_key::onset, c) == ENTRY_STRING || cell_get_value_type(pro_key::onset, c) == ENTRY_CONST_STRING) {
    SycMsg(engine, SYC_LVL_TRACE, "%s ", text(pro_key::onset, c));
  }
  for (node* phone : pro_links(syllable, s.phonemes)) SycMsg(engine, SYC_LVL_TRACE, "%s ", text(pro_key::label, pro_cell(phone)));
  SycMsg(engine, SYC_LVL_TRACE, "(l:%.3f) ", real(pro_key::lengthen, c));
  // Syllables hold "strength" as a real and words hold it as an int, hence "%.3f" here and "%d" in
  // trace_word. Each format must match the return type of its helper.
  SycMsg(engine, SYC_LVL_TRACE, "(s:%.3f) ", real(pro_key::strength, c));
  SycMsg(engine, SYC_LVL_TRACE, "lex_stress(%d) ", integer(pro_key::lex_stress, c));
  // A type of 0 means the key is absent, so syllables without an accent print nothing here; the
  // boundary below works alike.
  if (cell_get_value_type(pro_key::accent, c) != 0) {
    const int accent = integer(pro_key::accent, c);
    SycMsg(engine, SYC_LVL_TRACE, "%s %d ", accent_name(accent), accent);
  }
  if (cell_get_value_type(pro_key::boundary, c) != 0) {
    const int boundary = integer(pro_key::boundary, c);
    SycMsg(engine, SYC_LVL_TRACE, "%s %d ", boundary_name(boundary), boundary);
  }
}

void trace_word(SycProcess* engine, const ProsodyStreams& s, node* word) {
  cell* c = pro_cell(word);
  // Inside "bi" the size comes first and the form second; the arguments must follow the order of
  // the format.
  SycMsg(engine, SYC_LVL_TRACE, "%s %d bi(%d,%d) si(%d) %s(%d) head(%d) (s:%d) ", text(pro_key::text, c),
         integer(pro_key::stack_pos, c), integer(pro_key::break_index, c), integer(pro_key::break_type, c),
         integer(pro_key::syntax_index, c), text(Lng_HLP_tag, c), integer(pro_key::tag, c), integer(pro_key::head, c),
         integer(pro_key::strength, c));
  if (node* constituent = pro_link_to(word, s.syntax)) {
    SycMsg(engine, SYC_LVL_TRACE, "pform(%d) ", integer(pro_key::form, pro_cell(constituent)));
  } else {
    SycMsg(engine, SYC_LVL_TRACE, "pform(-) ");
  }
  for (node* syllable : pro_links(word, s.syllables)) trace_syllable(engine, s, syllable);
}

void trace_punctuation(SycProcess* engine, node* mark) {
  cell* c = pro_cell(mark);
  const char* eos = cell_pget(Lng_HLP_eos, c);
  // 0 when the mark has no such key, 2 when it says "yes", 1 for any other text.
  const int end = eos == nullptr ? 0 : std::strcmp(eos, "yes") == 0 ? 2 : 1;
  SycMsg(engine, SYC_LVL_TRACE, "punc(I%sI, %d, %d)", text(pro_key::text, c), integer(pro_key::tag, c), end);
}

}  // namespace

// Needs the words stream and its root; neither is tested for null.
void epro_trace_structure(SycProcess* engine, const ProsodyStreams& s) {
  SycMsg(engine, SYC_LVL_TRACE, ">>>%s<<<\n", kSource);
  const node* root = s.words->root;
  for (const xlink* l = root->links->next; l != root->links; l = l->next) {
    if (node_is_child(root, l->target)) {
      trace_word(engine, s, l->target);
    } else if (l->target->owner_stream == s.punctuation) {
      trace_punctuation(engine, l->target);
    } else {
      // Skips the line end too, so links into other streams leave no blank lines.
      continue;
    }
    SycMsg(engine, SYC_LVL_TRACE, "\n");
  }
}
