/*
 * Flattens the linked words stream of one utterance into parallel vectors that the prosody stages
 * index by word number. ProWordSequence::read walks the root's links once and fills them all. The
 * lookups compare positions to tell words that touch from words with marks between them, so they
 * hold only until the streams change and read runs again. The free functions work on a cell or
 * node directly and need no sequence.
 */
#include "thamwick3/prosody/pro_word_sequence.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/dlist.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

int ProWordSequence::following_class(int i) const {
  // Words at positions 3 and 5 have a mark at 4, so the answer is 0; at 3 and 4 they touch.
  if (i < 0 || i + 1 >= static_cast<int>(words.size()) || position[i + 1] != position[i] + 1) return 0;
  const int second = second_class(i + 1);
  return second != 0 ? second : first_class(i + 1);
}

bool ProWordSequence::before_hyphen(int i) const {
  if (i < 0 || i + 1 >= static_cast<int>(words.size())) return false;
  for (int p = position[i] + 1; p < position[i + 1]; ++p) {
    if (pro_is_hyphen(pro_cell(links[p]))) return true;
  }
  return false;
}

void ProWordSequence::read(stream* word_stream, stream* syntax, stream* syllable_stream) {
  root = nullptr;
  links.clear();
  words.clear();
  position.clear();
  constituent.clear();
  tag.clear();
  syllables.clear();
  // The leading 0 is there even for a null stream, so first_syllable has one entry more than
  // words.
  first_syllable.assign(1, 0);
  if (word_stream == nullptr || word_stream->root == nullptr) return;
  root = word_stream->root;
  const size_t most = static_cast<size_t>(root->link_count);
  for (auto* v : {&links, &words, &constituent}) v->reserve(most);
  for (auto* v : {&position, &tag, &first_syllable}) v->reserve(most + 1);
  for (const xlink* l = root->links->next; l != root->links; l = l->next) {
    node* target = l->target;
    if (node_is_child(root, target)) {
      words.push_back(target);
      // Taken before the push below, so it is this link's own index.
      position.push_back(static_cast<int>(links.size()));
      constituent.push_back(pro_link_to(target, syntax));
      tag.push_back(cell_iget(pro_key::tag, pro_cell(target)));
      pro_visit_links(target, syllable_stream, [this](node* s) { syllables.push_back(s); });
      // Words of 2 and 3 syllables give 0, 2, 5.
      first_syllable.push_back(static_cast<int>(syllables.size()));
    }
    links.push_back(target);
  }
}

ProWordSequence pro_word_sequence(stream* words, stream* syntax, stream* syllables) {
  ProWordSequence s;
  s.read(words, syntax, syllables);
  return s;
}

int pro_first_class(cell* c) { return cell_iget(pro_key::tag, c) & 31; }

// A tag of 625 is 19 * 32 + 17: first class 17, second class 19.
int pro_second_class(cell* c) { return (cell_iget(pro_key::tag, c) >> 5) & 31; }

bool pro_is_hyphen(cell* c) {
  const char* comment = cell_pget(Lng_HLP_comment, c);
  return comment != nullptr && std::strcmp(comment, "_HYPHEN_") == 0;
}

bool pro_text_is(cell* c, const char* const* list) {
  const char* text = cell_pget(pro_key::text, c);
  if (text == nullptr) return false;
  // Most words differ from every entry in the first letter already.
  const int first = std::tolower(static_cast<unsigned char>(text[0]));
  for (; *list != nullptr; ++list) {
    if (std::tolower(static_cast<unsigned char>((*list)[0])) == first && strcasecmp(text, *list) == 0) return true;
  }
  return false;
}

void pro_rank_in_constituent(const node* constituent, const node* w, stream* words, int* rank, int* count) {
  *rank = 0;
  *count = 1;
  if (constituent == nullptr) return;
  int seen = 0;
  pro_visit_links(constituent, words, [&](const node* t) {
    // Counting goes on past w because count needs the full number; rank stays 0 when w is not met.
    ++seen;
    if (t == w) *rank = seen;
  });
  *count = seen;
}
