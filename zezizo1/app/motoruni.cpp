/*
 * Rewrites the phone pairs of unit requests by running each pair through the unit rules. The
 * requests are first copied into the results, and only copies holding two phones are handed to the
 * rules. The rules run in list order on the same pair, so each one sees what the earlier ones
 * left. A focus is matched by walking its tree over positions 0 and 1, and the first two body
 * objects then decide what each position becomes.
 */
#include "zezizo1/app/motoruni.h"

#include <new>

#include "zezizo1/app/phone_table.h"

namespace {

// Matches a unit rule's focus against the pair from position i: a leaf
// tests its position, a sequence moves one position on after its left part.
int pair_match(const RuleEnv& env, int32_t link, const int pair[2], int i) {
  const RuleNode* node = env.seg.at<RuleNode>(link);
  // A sequence asking for a third phone ends here and fails.
  if (node == nullptr || i < 0 || i > 1) return 0;
  switch (node->type) {
    case RULE_NODE_PHONE: return pair[i] == node->index ? 1 : 0;
    case RULE_NODE_GROUP: return rule_group_has(env, node->index, pair[i]) ? 1 : 0;
    case RULE_NODE_ALTERNATIVE: {
      const int left = pair_match(env, node->left, pair, i);
      return left != 0 ? left : pair_match(env, node->right, pair, i);
    }
    case RULE_NODE_SEQUENCE: {
      const int e = pair_match(env, node->left, pair, i);
      if (e == 0) return 0;
      const int r = pair_match(env, node->right, pair, i + 1);
      return r != 0 ? e + r : 0;
    }
    default:
      SycMsg(env.engine, SYC_LVL_ATTENTION, "Type de noeud non reconnu ! %s %d.\n", RULE_SOURCE_MOTORUNI, __LINE__);
      return 0;
  }
}

}  // namespace

void unit_rules_apply(const RuleEnv& env, int pair[2]) {
  for (const Rule* r = env.seg.at<Rule>(env.base->unit_rules); r != nullptr; r = env.seg.at<Rule>(r->next)) {
    const RuleObject* first = env.seg.at<RuleObject>(r->body);
    const RuleObject* second = first != nullptr ? env.seg.at<RuleObject>(first->next) : nullptr;
    // Rules with fewer than two body objects are skipped. A focus that matches only the first
    // phone is enough for both positions to be rewritten.
    if (second == nullptr || pair_match(env, r->focus, pair, 0) == 0) continue;
    const RuleObject* objects[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
      const char* text = env.seg.text(objects[k]->text);
      // An unknown label puts -1 into the pair, and the remaining rules are then matched against
      // that.
      if (text[0] != '$') pair[k] = phone_lookup_label(env.phones, text);
    }
  }
}

int unit_motor(const RuleEnv& env, const std::vector<UnitRequest>& requests, std::vector<UnitRequest>* results) {
  try {
    *results = requests;
  } catch (const std::bad_alloc&) {
    SycMsg(env.engine, SYC_LVL_ATTENTION, "Pb. alloc memoire %s %d.\n", RULE_SOURCE_MOTORUNI, __LINE__);
    return 0;
  }
  for (UnitRequest& r : *results)
    if (r.count == 2) unit_rules_apply(env, r.phones);
  return 1;
}
