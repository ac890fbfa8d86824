// What the phrasing and prediction stages read alike of an utterance: the
// word root's links in order (words and punctuation marks), the words with
// their positions among those links, their tags and syllables, and the
// word-class lookups.
#pragma once

#include <span>
#include <vector>

#include "global/libtarch/cell.h"
#include "global/libtarch/node.h"

inline constexpr int PRO_CLASS_POSSESSIVE = 19;

struct ProWordSequence {
  node* root = nullptr;         // the words root
  std::vector<node*> links;     // the word root's links in order: words and punctuation marks
  std::vector<node*> words;     // the words in order
  std::vector<int> position;    // each word's position among links
  std::vector<node*> constituent;  // each word's constituent in "syntax", null for none
  std::vector<int> tag;            // each word's "tag"
  std::vector<node*> syllables;    // the syllables of every word, word after word
  std::vector<int> first_syllable;  // where each word's syllables start in syllables, and the end

  // Reads the words root of words again, keeping the vectors' storage;
  // constituents are looked up in syntax, syllables in syllables.
  void read(stream* words, stream* syntax, stream* syllables);

  // The syllables of word i, in order.
  std::span<node* const> syllables_of(int i) const {
    return {syllables.data() + first_syllable[i], syllables.data() + first_syllable[i + 1]};
  }
  int syllable_count(int i) const { return first_syllable[i + 1] - first_syllable[i]; }
  // The first and second tag class of word i (see pro_first_class).
  int first_class(int i) const { return tag[i] & 31; }
  int second_class(int i) const { return (tag[i] >> 5) & 31; }
  // The class of the word after word i (its second tag class when it has
  // one, else its first); 0 when a punctuation mark or nothing follows.
  int following_class(int i) const;
  // True when link p leads to a word (not a punctuation mark).
  bool is_word(size_t p) const { return node_is_child(root, links[p]); }
  // True when a hyphen mark stands between word i and the word after it.
  bool before_hyphen(int i) const;
};

// The sequence of the words root of words (ProWordSequence::read).
ProWordSequence pro_word_sequence(stream* words, stream* syntax, stream* syllables);

// The first tag class of a word or mark (low five bits of "tag").
int pro_first_class(cell* c);
// The second tag class (0 when the word has one tag).
int pro_second_class(cell* c);
// True for the mark the input stage puts between the parts of a compound.
bool pro_is_hyphen(cell* c);
// Lower-case equality of a word's "text" with one of the words of list
// (ended by a null pointer).
bool pro_text_is(cell* c, const char* const* list);

// The constituent's parent constituent, null when it hangs from the root.
inline node* pro_parent_constituent(const node* constituent) {
  if (constituent == nullptr) return nullptr;
  node* parent = constituent->parent;
  return parent != nullptr && parent->parent != nullptr ? parent : nullptr;
}
// Word w's rank (from 1) among the words directly under its constituent,
// and their number; 0 and 1 without a constituent.
void pro_rank_in_constituent(const node* constituent, const node* w, stream* words, int* rank, int* count);
