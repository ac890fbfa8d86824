// What the phone-by-phone passes over the "phonemes" stream need: where a
// phone stands in its syllable and word, what kind of phone a label names,
// and inserting or removing a phone while the walk goes on.
#pragma once

#include <cstring>
#include <initializer_list>

#include "global/libtarch/cell.h"
#include "global/libtarch/node.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

class ProsodyCellPool;

// The place of a phoneme in its syllable and word.
struct PhonePlace {
  node* syllable = nullptr;  // null for a phone in no syllable (a pause)
  node* word = nullptr;      // null when the syllable belongs to no word
  bool syllable_initial = false;
  bool syllable_final = false;
  bool first_syllable = false;  // the syllable is its word's first
  bool word_initial = false;    // first phone of its word's first syllable
  bool word_final = false;      // last phone of its word's last syllable
};

PhonePlace phone_place(stream* words, stream* syllables, stream* phonemes, node* phoneme);

// The last node of stream s that n links to other than its parent and
// children (the last of pro_links), or null.
node* pro_last_link_to(const node* n, const stream* s);

// The phone's "label" (null when absent) and "position" (0 when absent).
// Inline: every phone-by-phone pass reads them several times a phone.
inline const char* phone_label(node* phoneme) { return cell_pget(pro_key::label, pro_cell(phoneme)); }
inline int phone_position(node* phoneme) { return cell_iget(pro_key::position, pro_cell(phoneme)); }
void set_phone_label(node* phoneme, const char* label);
// The label equals one of the texts (false for a null label). Inline so
// that the compiler sees the texts: labels are a byte or two and most
// differ from a text in the first one.
inline bool label_is(const char* label, std::initializer_list<const char*> texts) {
  if (label == nullptr) return false;
  for (const char* t : texts) {
    if (label[0] == t[0] && std::strcmp(label, t) == 0) return true;
  }
  return false;
}

// Classes of a label as the phone table gives them (unknown labels are
// neither).
bool label_is_vowel(const char* label);
bool label_is_consonant(const char* label);
bool label_is_stop(const char* label);
bool label_is_pause(const char* label);

// A new phoneme with label before (after = false) or after phoneme beside,
// among the children of the "phonemes" root and, when syllable is given,
// among that syllable's phonemes (next to beside when beside is one of
// them, else last). Its cell comes from the pool. Null when memory runs out.
node* insert_phone(ProsodyCellPool* pool, stream* phonemes, node* beside, bool after, node* syllable,
                   const char* label);

// The next phoneme after the root link at, and the link leading to it (the
// root's sentinel at the end); kept-item links are stepped over.
xlink* next_phone_link(stream* phonemes, xlink* at);
