// dpar's two decision trees over the window of word classes.
#include "zadedarar/pars/dpar.h"

int dpar_tree_value(const int32_t (*tree)[6], int nodes, const int32_t* features) {
  int node = nodes - 1;
  while (node >= 0 && node < nodes) {
    const int32_t* n = tree[node];
    if (n[0] < 0 || n[0] >= kDparFeatures) return -1;
    const bool above = features[n[0]] > n[1];
    const int32_t child = above ? n[3] : n[2];
    if (child < 0) return above ? n[5] : n[4];
    if (child >= node) return -1;  // children lie below their parent
    node = child;
  }
  return -1;
}

void dpar_decide(SycTask* task, const int32_t* features, int* accent_code, const char** phrase_mark) {
  int accent = dpar_tree_value(dpar_accent_tree, dpar_accent_tree_nodes, features);
  if (accent < 0 || accent >= kDparAccents) {
    SycMsg(task->engine, SYC_LVL_FATALE, "*** erroneous accent category yielded by decision tree: %d\n", accent);
    accent = 0;
  }
  *accent_code = dpar_accent_codes[accent];
  int phrase = dpar_tree_value(dpar_phrase_tree, dpar_phrase_tree_nodes, features);
  if (phrase < 0 || phrase >= kDparPhrases) {
    SycMsg(task->engine, SYC_LVL_FATALE, "*** erroneous phrase category yielded by decision tree: %d\n", phrase);
    phrase = 0;
  }
  *phrase_mark = phrase == 0 ? "" : dpar_phrase_table.entries[phrase];
}
