// Rule compiler: expression trees of contexts and focus.
//
// "+" (sequence) and "||" (alternative) have equal precedence and group to
// the right: "a + b || c" is a followed by (b or c). Parentheses group.
#include "zezizo1/app/analyser_internal.h"
#include "zezizo1/app/phone_table.h"

namespace {

bool is(const RuleElement& e, const char* text) { return e.text == text; }

// Index of the parenthesis closing the one at 0, -1 when unmatched.
int matching_close(const RuleElement* e, int n) {
  int depth = 0;
  for (int i = 0; i < n; ++i) {
    if (is(e[i], "(")) ++depth;
    if (is(e[i], ")") && --depth == 0) return i;
  }
  return -1;
}

// A list "( ... )" whose outer pair encloses it all.
bool enclosed(const RuleElement* e, int n) {
  if (n < 2 || !is(e[0], "(") || !is(e[n - 1], ")")) return false;
  int first_close = 1;
  while (!is(e[first_close], ")")) ++first_close;
  if (first_close == n - 1) return true;
  for (int i = 1; i < first_close; ++i)
    if (is(e[i], "(")) return true;
  return false;
}

}  // namespace

bool RuleCompiler::leaf(const RuleElement& e, bool strict, int32_t var, int32_t* link) {
  const int group = group_position(e.text);
  const int phone = group >= 0 ? -1 : phone_lookup_label(m_phones, e.text.c_str());
  if (strict && group < 0 && phone < 0) return error(30);
  RuleNode* node = make<RuleNode>(link, __LINE__);
  if (node == nullptr) return false;
  node->type = group >= 0 ? RULE_NODE_GROUP : RULE_NODE_PHONE;
  node->index = group >= 0 ? group : (phone >= 0 ? phone : RULE_NO_PHONE);
  node->var = var;
  return true;
}

bool RuleCompiler::tree(const RuleElement* e, int n, int32_t* link) {
  if (n <= 0) return error(30);
  if (n == 1) return leaf(e[0], false, e[0].var, link);
  if (enclosed(e, n)) {
    if (n == 3) return leaf(e[1], true, 0, link);
    return tree(e + 1, n - 2, link);
  }
  int split = 1;
  if (is(e[0], "(")) {
    const int close = matching_close(e, n);
    if (close < 0) return error(30);
    split = close + 1;
  }
  if (split >= n - 1) return error(30);
  int32_t type;
  if (is(e[split], "+"))
    type = RULE_NODE_SEQUENCE;
  else if (is(e[split], "||"))
    type = RULE_NODE_ALTERNATIVE;
  else
    return error(30);

  RuleNode* node = make<RuleNode>(link, __LINE__);
  if (node == nullptr) return false;
  node->type = type;
  return tree(e, split, &node->left) && tree(e + split + 1, n - split - 1, &node->right);
}
