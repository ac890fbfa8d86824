/*
 * Answers questions about a phone by walking the circular link lists of the node structure,
 * classifies labels through the phone table, and inserts new phones. A syllable reaches its
 * phones, and a word its syllables, by cross links, so being initial or final means being the
 * first or last cross link into the right stream. Phones are also children of the "phonemes" root,
 * whose list gives the order of the walk. Places are read afresh on each call, so one taken before
 * an insertion may no longer hold after it.
 */
#include "thamwick3/prosody/pro_phone_walk.h"

#include <cstring>

#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_cell_pool.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

// Phone classes without a report: the labels come from the structure, whose
// input stage has already reported those outside the table.
int class_of(const char* label) { return label != nullptr ? phone_class(mrpa_phone_index(nullptr, label)) : PRO_CLASS_UNKNOWN; }

// t is a node of s that n links to other than its parent and children.
inline bool cross_link_to(const node* n, const node* t, const stream* s) {
  return t != nullptr && t->owner_stream == s && t != n->parent && !node_is_child(n, t);
}

// pro_link_to inlined: the walks of phone_place run several times a phone.
inline node* first_link_to(const node* n, const stream* s) {
  if (n == nullptr) return nullptr;
  for (const xlink* l = n->links->next; l != n->links; l = l->next) {
    if (cross_link_to(n, l->target, s)) return l->target;
  }
  return nullptr;
}

}  // namespace

node* pro_last_link_to(const node* n, const stream* s) {
  if (n == nullptr) return nullptr;
  for (const xlink* l = n->links->prev; l != n->links; l = l->prev) {
    if (cross_link_to(n, l->target, s)) return l->target;
  }
  return nullptr;
}

// An early return keeps what is known so far: without a word the syllable flags stand and the word
// flags stay false. For the only phone of the second of two syllables, both syllable flags are
// true, word_initial is false and word_final is true.
PhonePlace phone_place(stream* words, stream* syllables, stream* phonemes, node* phoneme) {
  PhonePlace place;
  place.syllable = first_link_to(phoneme, syllables);
  if (place.syllable == nullptr) return place;
  place.syllable_initial = first_link_to(place.syllable, phonemes) == phoneme;
  place.syllable_final = pro_last_link_to(place.syllable, phonemes) == phoneme;
  place.word = first_link_to(place.syllable, words);
  if (place.word == nullptr) return place;
  place.first_syllable = first_link_to(place.word, syllables) == place.syllable;
  place.word_initial = place.syllable_initial && place.first_syllable;
  place.word_final = place.syllable_final && pro_last_link_to(place.word, syllables) == place.syllable;
  return place;
}

void set_phone_label(node* phoneme, const char* label) { cell_pset(pro_key::label, label, pro_cell(phoneme)); }

bool label_is_vowel(const char* label) {
  const int c = class_of(label);
  return c == PRO_CLASS_DIPHTHONG || c == PRO_CLASS_VOWEL;
}

bool label_is_consonant(const char* label) {
  // This goes to the table without class_of, so it needs its own null test.
  return label != nullptr && phone_is_consonant(mrpa_phone_index(nullptr, label));
}

bool label_is_stop(const char* label) { return class_of(label) == PRO_CLASS_STOP; }

bool label_is_pause(const char* label) { return class_of(label) == PRO_CLASS_PAUSE; }

node* insert_phone(ProsodyCellPool* pool, stream* phonemes, node* beside, bool after, node* syllable,
                   const char* label) {
  if (pool == nullptr || phonemes == nullptr || beside == nullptr) return nullptr;
  node* root = phonemes->root;
  // Looked up before the node is made, so a beside outside the root's list leaves nothing to undo.
  xlink* at = xlink_find(root, beside);
  if (at == nullptr) return nullptr;
  node* n = pool->new_node(phonemes, root);
  if (n == nullptr) return nullptr;
  if (!pro_link_beside(root, n, at, after ? 1 : 0)) {
    // The node was made under root but did not get into its list, so the parent is cleared before
    // the node is freed.
    n->parent = nullptr;
    node_free(n);  // a pool cell stays with the pool; an own cell goes with the node
    return nullptr;
  }
  if (syllable != nullptr) {
    xlink* in_syllable = xlink_find(syllable, beside);
    if (in_syllable != nullptr) {
      pro_link_beside(syllable, n, in_syllable, after ? 1 : 0);
    } else {
      pro_link(syllable, n);
    }
  }
  set_phone_label(n, label);
  return n;
}

// Passing the root's sentinel as at gives the first phoneme. The links are read at call time, so a
// phone just inserted after at comes next.
xlink* next_phone_link(stream* phonemes, xlink* at) {
  node* root = phonemes->root;
  for (xlink* l = at->next; l != root->links; l = l->next) {
    if (node_is_child(root, l->target)) return l;
  }
  return root->links;
}
