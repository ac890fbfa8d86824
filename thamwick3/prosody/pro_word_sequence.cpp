#include "thamwick3/prosody/pro_word_sequence.h"

#include <strings.h>

#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/dlist.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

int ProWordSequence::following_class(int i) const {
  if (i < 0 || i + 1 >= static_cast<int>(words.size()) || position[i + 1] != position[i] + 1) return 0;
  cell* next = pro_cell(words[i + 1]);
  const int second = pro_second_class(next);
  return second != 0 ? second : pro_first_class(next);
}

bool ProWordSequence::before_hyphen(int i) const {
  if (i < 0 || i + 1 >= static_cast<int>(words.size())) return false;
  for (int p = position[i] + 1; p < position[i + 1]; ++p) {
    if (pro_is_hyphen(pro_cell(links[p]))) return true;
  }
  return false;
}

ProWordSequence pro_word_sequence(stream* words, stream* syntax) {
  ProWordSequence s;
  if (words == nullptr || words->root == nullptr) return s;
  node* root = words->root;
  s.root = root;
  for (const xlink* l = root->links->next; l != root->links; l = l->next) {
    node* target = l->target;
    if (node_is_child(root, target)) {
      s.words.push_back(target);
      s.position.push_back(static_cast<int>(s.links.size()));
      s.constituent.push_back(pro_link_to(target, syntax));
    }
    s.links.push_back(target);
  }
  return s;
}

int pro_first_class(cell* c) { return cell_iget(pro_key::tag, c) & 31; }

int pro_second_class(cell* c) { return (cell_iget(pro_key::tag, c) >> 5) & 31; }

bool pro_is_hyphen(cell* c) {
  const char* comment = cell_pget(Lng_HLP_comment, c);
  return comment != nullptr && std::strcmp(comment, "_HYPHEN_") == 0;
}

bool pro_text_is(cell* c, const char* const* list) {
  const char* text = cell_pget(pro_key::text, c);
  if (text == nullptr) return false;
  for (; *list != nullptr; ++list) {
    if (strcasecmp(text, *list) == 0) return true;
  }
  return false;
}

node* pro_parent_constituent(const node* constituent) {
  if (constituent == nullptr) return nullptr;
  node* parent = constituent->parent;
  return parent != nullptr && parent->parent != nullptr ? parent : nullptr;
}

void pro_rank_in_constituent(const node* constituent, const node* w, stream* words, int* rank, int* count) {
  *rank = 0;
  *count = 1;
  if (constituent == nullptr) return;
  const std::vector<node*> under = pro_links(constituent, words);
  *count = static_cast<int>(under.size());
  for (size_t i = 0; i < under.size(); ++i) {
    if (under[i] == w) *rank = static_cast<int>(i) + 1;
  }
}
