// pro2pro's rule pass over its phoneme nodes.
#include "tessara/lib_rule/p2p_rgl.h"

#include <cstring>
#include <new>

namespace {

bool is_keep(const RuleEnv& env, const RuleObject* o) { return std::strcmp(env.seg.text(o->text), "_") == 0; }

int fail_memory(const RuleEnv& env, int line) {
  SycMsg(env.engine, SYC_LVL_ATTENTION, "Pb allocation memoire %s %d.\n", P2P_SOURCE_RGL, line);
  return -1;
}

// What one replacement element makes: a phone and its own payload.
struct Made {
  int phone = -1;
  PhoBlock payload;
};

class RulePass {
 public:
  RulePass(const RuleEnv& env, std::vector<P2pNode*>* area, int n, bool external)
      : m_env(env), m_area(*area), m_n(n), m_external(external) {
    m_phones.reserve(static_cast<size_t>(n));
    m_payloads.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      m_phones.push_back(m_area[static_cast<size_t>(i)]->phone);
      m_payloads.push_back(m_area[static_cast<size_t>(i)]->payload);
    }
    m_in = RuleInput{m_phones.data(), m_payloads.data(), n};
    m_out.reserve(static_cast<size_t>(n));
  }

  int run() {
    for (int i = 0; i < m_n;) {
      int matched = 0;
      const Rule* rule = search(i, &matched);
      if (rule == nullptr) {
        m_out.push_back(m_area[static_cast<size_t>(i)]);
        ++i;
        continue;
      }
      RuleInstance instance(m_env, rule);
      instance.bind(m_in, i);
      if (!rewrite(instance, i, matched)) return -1;
      i += matched;
    }
    for (size_t i = static_cast<size_t>(m_n); i < m_area.size(); ++i) m_out.push_back(m_area[i]);
    for (P2pNode* node : m_out) {
      if (node->phone < m_env.phones->count) continue;
      SycMsg(m_env.engine, SYC_LVL_ATTENTION,
             " Le phoneme externe suivant %d n'a pas ete transforme par des reglesen phoneme appartenant au dico ",
             node->phone);
      // It goes out as the voice's phone 0, under that phone's name.
      node->phone = 0;
      if (!node->owns()) {
        PhoBlock copy = pho_copy(node->payload);
        if (!copy) return fail_memory(m_env, __LINE__);
        node->own(std::move(copy));
      }
      node->payload.set_label(m_env.phones->labels[0]);
    }
    m_area.swap(m_out);
    return static_cast<int>(m_area.size()) - 1;
  }

 private:
  // The rule that applies at i: the first that matches while the phone is
  // of the pass's kind (a dictionary phone in the normal pass, an external
  // one in the external pass), else the last rule when it matches.
  const Rule* search(int i, int* matched) {
    const bool dictionary = phone_is_dictionary(m_env.phones, m_phones[static_cast<size_t>(i)]);
    const bool final = m_external ? !dictionary : dictionary;
    const Rule* last = nullptr;
    for (const Rule* r = m_env.seg.at<Rule>(m_env.base->pho_rules); r != nullptr; r = m_env.seg.at<Rule>(r->next)) {
      *matched = rule_match(m_env, r, m_in, i);
      if (*matched != 0 && final) return r;
      last = r;
    }
    return *matched != 0 ? last : nullptr;
  }

  // What element o makes of the phoneme at `from` (a matched phoneme, or the
  // last matched one for an element beyond them). False when memory fails.
  bool make(const RuleInstance& instance, const RuleObject* o, int from, Made* made) {
    const PhoView& source = m_payloads[static_cast<size_t>(from)];
    made->phone = m_phones[static_cast<size_t>(from)];
    const PhoView* bound = o->var != 0 ? instance.value(o->var) : nullptr;
    if (bound != nullptr) {
      made->payload = pho_copy(*bound);
      made->phone = p2p_phone_lookup_exact(bound->label(), m_env.phones);
    } else {
      made->payload = pho_copy(source);
      if (!is_keep(m_env, o) && o->var == 0) made->phone = p2p_phone_lookup(m_env.seg.text(o->text), m_env.phones);
    }
    if (!made->payload) return false;
    PhoView view = pho_view(made->payload);
    instance.apply_prosody(o, view);
    if (made->phone >= 0) view.set_label(m_env.phones->labels[made->phone]);
    return true;
  }

  // Rewrites the h matched nodes from i with the rule's elements.
  bool rewrite(const RuleInstance& instance, int i, int h) {
    const std::vector<const RuleObject*>& body = instance.body();
    const int r = static_cast<int>(body.size());
    if (r > h && is_keep(m_env, body[static_cast<size_t>(h)])) return false;
    std::vector<Made> made(static_cast<size_t>(r));
    for (int j = 0; j < r; ++j)
      if (!make(instance, body[static_cast<size_t>(j)], j < h ? i + j : i + h - 1, &made[static_cast<size_t>(j)]))
        return fail_memory(m_env, __LINE__) == 0;

    for (int j = 0; j < h; ++j) {
      P2pNode* node = m_area[static_cast<size_t>(i + j)];
      if (j >= r) {
        node->phone = -1;
        continue;
      }
      Made& m = made[static_cast<size_t>(j)];
      // Later matches of this pass may still read the payload the node had.
      if (node->owns()) m_replaced.push_back(std::move(node->owned));
      node->own(std::move(m.payload));
      node->phone = static_cast<int16_t>(m.phone);
      if (node->phone >= 0) m_out.push_back(node);
    }
    P2pNode* after = m_area[static_cast<size_t>(i + h - 1)];
    for (int j = h; j < r; ++j) {
      std::unique_ptr<P2pNode> extra(new (std::nothrow) P2pNode);
      if (!extra) return fail_memory(m_env, __LINE__) == 0;
      Made& m = made[static_cast<size_t>(j)];
      extra->own(std::move(m.payload));
      extra->phone = static_cast<int16_t>(m.phone);
      extra->next = std::move(after->next);
      after->next = std::move(extra);
      after = after->next.get();
      if (after->phone >= 0) m_out.push_back(after);
    }
    return true;
  }

  const RuleEnv& m_env;
  std::vector<P2pNode*>& m_area;
  int m_n;
  bool m_external;
  std::vector<int> m_phones;
  std::vector<PhoView> m_payloads;
  RuleInput m_in;
  std::vector<P2pNode*> m_out;
  std::vector<PhoBlock> m_replaced;  // payloads rewritten during the pass
};

}  // namespace

int p2p_rule_pass(const RuleEnv& env, std::vector<P2pNode*>* area, int count) {
  const bool external = count < 0;
  int n = external ? -count : count;
  if (n > static_cast<int>(area->size())) n = static_cast<int>(area->size());
  try {
    RulePass pass(env, area, n, external);
    return pass.run();
  } catch (const std::bad_alloc&) {
    return fail_memory(env, __LINE__);
  }
}
