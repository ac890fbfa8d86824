// A rule applied at one position: variables bound to the matched phones'
// records, prosody lists resolved against them.
#include <cstring>

#include "zezizo1/app/motorpho.h"

RuleInstance::RuleInstance(const RuleEnv& env, const Rule* rule) : m_env(env), m_rule(rule) {
  for (const RuleVar* v = env.seg.at<RuleVar>(rule->vars); v != nullptr; v = env.seg.at<RuleVar>(v->next))
    m_vars.push_back(Binding{env.seg.text(v->name), nullptr});
  for (const RuleObject* o = env.seg.at<RuleObject>(rule->body); o != nullptr; o = env.seg.at<RuleObject>(o->next))
    m_body.push_back(o);
}

RuleInstance::Binding* RuleInstance::find(const char* name) {
  for (Binding& b : m_vars)
    if (std::strcmp(b.name, name) == 0) return &b;
  return nullptr;
}

void RuleInstance::bind(const RuleInput& in, int i) {
  bind_tree(m_rule->focus, in, i, true);
  if (m_rule->left != 0) bind_tree(m_rule->left, in, i - 1, false);
  if (m_rule->right != 0) bind_tree(m_rule->right, in, i + 1, true);
}

// Walks a tree as the match did and binds every matching leaf's variable.
void RuleInstance::bind_tree(int32_t link, const RuleInput& in, int i, bool forward) {
  const RuleNode* node = m_env.seg.at<RuleNode>(link);
  if (node == nullptr) return;
  auto match = [&](int32_t sub, int at) {
    return forward ? rule_match_forward(m_env, sub, in, at) : rule_match_backward(m_env, sub, in, at);
  };
  switch (node->type) {
    case RULE_NODE_ALTERNATIVE: {
      const int32_t first = forward ? node->left : node->right;
      const int32_t second = forward ? node->right : node->left;
      bind_tree(match(first, i) != 0 ? first : second, in, i, forward);
      return;
    }
    case RULE_NODE_SEQUENCE: {
      const int32_t first = forward ? node->left : node->right;
      const int32_t second = forward ? node->right : node->left;
      const int e = match(first, i);
      bind_tree(first, in, i, forward);
      bind_tree(second, in, forward ? i + e : i - e, forward);
      return;
    }
    default:
      break;
  }
  if (node->var == 0 || in.records == nullptr || match(link, i) == 0) return;
  Binding* b = find(m_env.seg.text(node->var));
  if (b == nullptr) {
    SycMsg(m_env.engine, SYC_LVL_ATTENTION, "Pb d'instanciation de variable.\n");
    return;
  }
  b->record = &in.records[i];
}

const PhoView* RuleInstance::value(int32_t name_link) const {
  const char* name = m_env.seg.text(name_link);
  for (const Binding& b : m_vars)
    if (std::strcmp(b.name, name) == 0 && b.record != nullptr && b.record->has_header()) return b.record;
  SycMsg(m_env.engine, SYC_LVL_ATTENTION, "Pb d'instanciation de variable.\n");
  return nullptr;
}

namespace {

// Position, first and second value of a record at point k (point 0 is the
// start; values are running sums of the changes).
struct PointValues {
  int16_t position = 0;
  int16_t first = 0;
  int16_t second = 0;
};

PointValues values_at(const PhoView& r, int k) {
  PointValues v{0, r.first(), r.second()};
  const int n = r.points();
  for (int j = 0; j < k && j < n; ++j) {
    v.first = static_cast<int16_t>(v.first + r.first_change(j));
    v.second = static_cast<int16_t>(v.second + r.second_change(j));
  }
  if (k >= 1 && k <= n) v.position = r.position(k - 1);
  return v;
}

// The record's values and points replaced by those of another (the label
// stays).
void copy_prosody(PhoView to, const PhoView& from) {
  const int n = from.points();
  to.set_first(from.first());
  to.set_second(from.second());
  for (int j = 0; j < n; ++j) {
    to.set_position(j, from.position(j));
    to.set_first_change(j, from.first_change(j));
    to.set_second_change(j, from.second_change(j));
  }
  to.set_count(static_cast<int16_t>(n));
}

}  // namespace

// A step's factors; a factor naming a variable takes that phone's value at
// the step's point (an unbound variable leaves the value as "_" would).
void RuleInstance::resolve(const ProsodyStep* step, int point, ResolvedStep* out) const {
  for (int f = 0; f < 3; ++f) {
    const ProsodyFactor& factor = step->factor[f];
    ProsodyOp& op = out->factor[f];
    op = ProsodyOp{factor.op, factor.value, factor.percent != 0};
    if (factor.var == 0) continue;
    const PhoView* record = value(factor.var);
    if (record == nullptr) {
      op.op = RULE_OP_KEEP;
      continue;
    }
    const PointValues v = values_at(*record, point);
    op.value = f == 0 ? v.position : (f == 1 ? v.first : v.second);
  }
}

void RuleInstance::apply_prosody(const RuleObject* object, PhoView record) const {
  const ProsodyStep* step = m_env.seg.at<ProsodyStep>(object->prosody);
  if (step == nullptr) return;
  if (step->var != 0) {
    if (const PhoView* from = value(step->var)) copy_prosody(record, *from);
    return;
  }
  std::vector<ResolvedStep> steps;
  for (int k = 0; step != nullptr; step = m_env.seg.at<ProsodyStep>(step->next), ++k) {
    steps.emplace_back();
    resolve(step, k, &steps.back());
  }
  prosody_apply(m_env, record, steps.data(), static_cast<int>(steps.size()));
}
