// Unit rewrite rules and the replacement of missing diphones.
#include "tessara/selection/sel_rgl.h"

#include <new>

#include "global/appl/dicophon.h"

// Rewrites the requests left in the targets once units have been chosen. sel_apply_unit_rules
// gathers a label per unit, has sel_rules_apply rewrite the labels, then looks up each changed
// pair in the access data and overwrites the target's request and key. A target with no unit then
// takes the stand-by diphone. Phones travel between these steps as names and are turned back into
// codes for matching and lookup. The targets' unit_length and unit_count must be set beforehand.
#define SEL_WHERE(s) SycMsgWhere((s).task, SEL_SOURCE_RGL, __LINE__)

namespace {

int fail(const SelSearch& s, const char* message) {
  SEL_WHERE(s);
  SycMsg(s.engine, SYC_LVL_PERTE, "%s", message);
  return 0;
}

std::string table_name(const DicophonPhones* phones, int phone) {
  // A code outside the phone table gives an empty name instead of reading past the labels.
  return phone >= 0 && phone < DICOPHON_MAX_PHONES ? std::string(phones->labels[phone], 2) : std::string();
}

int code_of(const DicophonPhones* phones, const std::string& name) { return phone_index(name.c_str(), phones); }

// Fills the request area from a root's first unit. False for a unit type
// the selection does not handle.
bool fill_from_root(const SelSearch& s, int32_t root, SelRequest* area) {
  const std::unique_ptr<AccessNode> node =
      access_tree_load_path(s.voice->access, root, nullptr, 2, ACCESS_DEPTH_ROOT);
  if (!node || node->units.empty()) return true;
  const AccessUnit& u = node->units.front();
  switch (s.voice->unit_type) {
    case DICOPHON_DIPHONE:
    case DICOPHON_CRYPTO:
      area->count = 2;
      area->part = u.part;
      // Units are counted from 1 here, so unit 1 starts at offset 0. Unit 5 gives the offsets 48
      // and 60.
      area->offsets[0] = (u.unit - 1) * 12;
      area->offsets[1] = area->offsets[0] + 12;
      return true;
    case DICOPHON_POLYPHONE:
      area->first = u.first;
      area->last = u.last;
      area->part2 = u.part;
      area->description = u.unit;
      return true;
    default:
      SycMsg(s.engine, SYC_LVL_ATTENTION,
             "traitement specifique aux dictionnaires de diphones, de cryptos ou de polyphones\n");
      return false;
  }
}

// The units of the buffer: at each phoneme that starts one, its label.
std::vector<SelUnitLabel> unit_labels(const SelVoiceView& v, std::vector<SelEntry>& buffer) {
  std::vector<SelTarget*> P;
  for (SelEntry& e : buffer)
    if (e.item.kind == SYC_PHO && e.target) P.push_back(e.target.get());
  std::vector<SelUnitLabel> units;
  for (size_t k = 0; k < P.size();) {
    const int length = P[k]->unit_length;
    // Length 0 means that no unit starts at this phoneme.
    if (length == 0) {
      ++k;
      continue;
    }
    SelUnitLabel unit{P[k], {}};
    // The second bound cuts the label short when a unit's length runs past the last phoneme.
    for (size_t i = k; i < k + static_cast<size_t>(length) && i < P.size(); ++i)
      unit.names.push_back(table_name(v.phones, P[i]->phone));
    units.push_back(std::move(unit));
    // Consecutive units share their boundary phoneme, so a unit of length 3 at k = 0 covers 0, 1
    // and 2 and the next starts at 2. A length of 1 still moves on by one, or the loop would not
    // end.
    k += static_cast<size_t>(length > 1 ? length - 1 : 1);
  }
  return units;
}

}  // namespace

int sel_rule_match(const RuleEnv& env, const int* codes, int length, const Rule* rule) {
  return rule_match_forward(env, rule->focus, RuleInput{codes, nullptr, length}, 0);
}

// The try block covers the whole body, so a failed copy of the labels is reported like a failure
// during rewriting.
int sel_rules_apply(const SelSearch& s, const std::vector<SelUnitLabel>& units, std::vector<SelUnitLabel>* out) try {
  const SelVoiceView& v = *s.voice;
  *out = units;
  // A voice without rules is no error: the labels come back unchanged.
  if (v.rules == nullptr || v.rules->base == nullptr) return 1;
  const RuleEnv& env = *v.rules;
  for (SelUnitLabel& unit : *out) {
    if (unit.names.size() != 2) continue;
    int codes[2] = {code_of(v.phones, unit.names[0]), code_of(v.phones, unit.names[1])};
    // The rules run in list order and each sees the codes left by the ones before it. If one turns
    // the pair A B into A C, a later rule for A C applies to the same unit.
    for (const Rule* r = env.seg.at<Rule>(env.base->unit_rules); r != nullptr; r = env.seg.at<Rule>(r->next)) {
      const RuleObject* first = env.seg.at<RuleObject>(r->body);
      const RuleObject* second = first != nullptr ? env.seg.at<RuleObject>(first->next) : nullptr;
      // A rule needs two replacement elements, one per phone; a shorter body is passed over before
      // matching.
      if (second == nullptr || sel_rule_match(env, codes, 2, r) <= 0) continue;
      const RuleObject* elements[2] = {first, second};
      for (int k = 0; k < 2; ++k) {
        const std::string text = env.seg.text(elements[k]->text);
        // A text starting with '$' keeps the phone at that place. Other text replaces it by its
        // first two characters, and the code is renewed so that later rules match the new phone.
        if (!text.empty() && text[0] == '$') {
          if (codes[k] >= 0) unit.names[static_cast<size_t>(k)] = table_name(v.phones, codes[k]);
        } else {
          unit.names[static_cast<size_t>(k)] = text.substr(0, 2);
          codes[k] = code_of(v.phones, unit.names[static_cast<size_t>(k)]);
        }
      }
    }
  }
  return 1;
} catch (const std::bad_alloc&) {
  SycMsg(s.engine, SYC_LVL_ATTENTION, "Pb. alloc memoire %s %d.\n", SEL_SOURCE_RGL, __LINE__);
  return 0;
}

bool sel_lookup_diphone(const SelSearch& s, const std::string& first, const std::string& second, SelRequest* area) {
  const int a = code_of(s.voice->phones, first);
  const int b = code_of(s.voice->phones, second);
  // A negative code marks a name the phone table does not know, as a rule's text may give; it must
  // not reach root() as an index.
  if (a < 0 || b < 0) return false;
  const int32_t root = s.voice->access.root(a, b);
  AccessBlock::Node node;
  if (root == 0 || !s.voice->access.node(root, &node)) return false;
  return fill_from_root(s, root, area);
}

bool sel_replace_missing(const SelSearch& s, SelRequest* area) {
  const AccessBlock& access = s.voice->access;
  for (int j = 0; j < access.phones(); ++j) {
    for (int i = 0; i < access.phones(); ++i) {
      const int32_t root = access.root(i, j);
      AccessBlock::Node node;
      if (root != 0 && access.node(root, &node)) return fill_from_root(s, root, area);
    }
  }
  return false;
}

int sel_apply_unit_rules(const SelSearch& s, std::vector<SelEntry>& buffer, int* entries) {
  std::vector<SelUnitLabel> units;
  std::vector<SelUnitLabel> rewritten;
  try {
    units = unit_labels(*s.voice, buffer);
  } catch (const std::bad_alloc&) {
    return fail(s, "pb allocation memoire.\n");
  }
  *entries = static_cast<int>(units.size());
  // The rewritten list starts as a copy of units and keeps its size and order, so index u means
  // the same unit in both.
  if (sel_rules_apply(s, units, &rewritten) == 0) return fail(s, "pb application regles d'unites.\n");
  for (size_t u = 0; u < units.size(); ++u) {
    SelTarget* t = units[u].target;
    const std::vector<std::string>& label = units[u].names;
    const std::vector<std::string>& now = rewritten[u].names;
    if (now != label) {
      // Indexing two names is valid because sel_rules_apply changes nothing but two-name labels.
      if (sel_lookup_diphone(s, now[0], now[1], &t->request)) {
        try {
          t->key = {static_cast<uint8_t>(code_of(s.voice->phones, now[0])),
                    static_cast<uint8_t>(code_of(s.voice->phones, now[1]))};
        } catch (const std::bad_alloc&) {
          return fail(s, "pb allocation memoire.\n");
        }
        t->unit_count = 1;
      } else if (t->unit_count != 0) {
        // The rewritten pair has no recording, so the unit first chosen is dropped too. The zero
        // count sends the target to the stand-by replacement below.
        t->unit_count = 0;
        t->key.clear();
      }
    }
    // Also reached by units whose label did not change but for which the search found nothing. The
    // stand-by fills the request and leaves unit_count at 0.
    if (t->unit_count == 0 && !sel_replace_missing(s, &t->request)) return fail(s, "pb remplacement diphone absent.\n");
  }
  return 1;
}
