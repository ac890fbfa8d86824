// Matching rule trees against a phone sequence.
#include <algorithm>

#include "zezizo1/app/motorpho.h"

// The phone table is chosen by rule_base_phones, and the linked group list is flattened into a
// vector because a group leaf names its group by position in the list.
RuleEnv::RuleEnv(SycProcess* e, SycTask* t, RuleSegment s, const RuleBase* b, const DicophonPhones* dictionary)
    : engine(e), task(t), seg(s), base(b), phones(rule_base_phones(s, b, dictionary)) {
  // A null base gives an empty vector, and every group test then fails.
  for (const RuleGroup* g = b != nullptr ? seg.at<RuleGroup>(b->groups) : nullptr; g != nullptr;
       g = seg.at<RuleGroup>(g->next))
    groups.push_back(g);
}

namespace {

// Reports the node and returns 0, so a tree with an unknown node type counts as not matching
// there.
int unknown_node(const RuleEnv& env, int line) {
  SycMsg(env.engine, SYC_LVL_ATTENTION, "Type de noeud non reconnu ! %s %d.\n", RULE_SOURCE_MOTORPHO, line);
  return 0;
}

// A leaf at position i: 1 when its phone or group matches.
int leaf_match(const RuleEnv& env, const RuleNode* node, const RuleInput& in, int i) {
  // Positions before the start or past the end simply fail to match.
  if (i < 0 || i >= in.count) return 0;
  if (node->type == RULE_NODE_PHONE) return in.phones[i] == node->index ? 1 : 0;
  return rule_group_has(env, node->index, in.phones[i]) ? 1 : 0;
}

bool is_leaf(const RuleNode* node) { return node->type == RULE_NODE_PHONE || node->type == RULE_NODE_GROUP; }

}  // namespace

bool rule_group_has(const RuleEnv& env, int position, int phone) {
  if (position < 0 || position >= static_cast<int>(env.groups.size())) return false;
  const RuleGroup* g = env.groups[static_cast<size_t>(position)];
  const int32_t* members = env.seg.at<int32_t>(g->members);
  // The search is binary, so a group's members must be stored in ascending order.
  return members != nullptr && std::binary_search(members, members + g->count, phone);
}

// The result is the number of phones consumed. An alternative settles on its first branch that
// matches and is not tried again if what follows fails: for the sequence (A or A B) then C against
// A B C, the alternative returns 1, C is tested on B, and the whole match is 0.
int rule_match_forward(const RuleEnv& env, int32_t link, const RuleInput& in, int i) {
  const RuleNode* node = env.seg.at<RuleNode>(link);
  if (node == nullptr) return 0;
  if (is_leaf(node)) return leaf_match(env, node, in, i);
  if (node->type == RULE_NODE_ALTERNATIVE) {
    const int left = rule_match_forward(env, node->left, in, i);
    return left != 0 ? left : rule_match_forward(env, node->right, in, i);
  }
  if (node->type != RULE_NODE_SEQUENCE) return unknown_node(env, __LINE__);
  const int e = rule_match_forward(env, node->left, in, i);
  // The right part needs at least one phone, so a left part that reaches the end of the sequence
  // fails the match.
  if (e == 0 || i + e >= in.count) return 0;
  const int r = rule_match_forward(env, node->right, in, i + e);
  return r != 0 ? e + r : 0;
}

// Mirror of the forward match: the right part is tested first, at i, and the left part before it.
// For the sequence A B with i = 4, B is tested at 4 and A at 3, giving 2. Alternatives also prefer
// their right branch.
int rule_match_backward(const RuleEnv& env, int32_t link, const RuleInput& in, int i) {
  const RuleNode* node = env.seg.at<RuleNode>(link);
  if (node == nullptr) return 0;
  if (is_leaf(node)) return leaf_match(env, node, in, i);
  if (node->type == RULE_NODE_ALTERNATIVE) {
    const int right = rule_match_backward(env, node->right, in, i);
    return right != 0 ? right : rule_match_backward(env, node->left, in, i);
  }
  if (node->type != RULE_NODE_SEQUENCE) return unknown_node(env, __LINE__);
  const int e = rule_match_backward(env, node->right, in, i);
  if (e == 0 || i - e < 0) return 0;
  const int r = rule_match_backward(env, node->left, in, i - e);
  return r != 0 ? e + r : 0;
}

// Only the length of the focus is returned; contexts are conditions and consume nothing. A context
// link of 0 means no condition, while a rule with a left context cannot match at position 0.
int rule_match(const RuleEnv& env, const Rule* rule, const RuleInput& in, int i) {
  const int d = rule_match_forward(env, rule->focus, in, i);
  if (d == 0) return 0;
  if (rule->left != 0 && (i < 1 || rule_match_backward(env, rule->left, in, i - 1) == 0)) return 0;
  if (rule->right != 0 && (i + 1 >= in.count || rule_match_forward(env, rule->right, in, i + 1) == 0)) return 0;
  return d;
}
