// The rule tables arranged for the letter-to-sound matcher.
#include "thamwick3/transcriber/xsc_rule_index.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>
#include <utility>

XscRuleIndex::XscRuleIndex(const uint8_t* base, const XscRuleAddresses& rules) {
  const auto correspondences = static_cast<size_t>(rules.table->correspondence_count) + 1;
  m_graphemes.reserve(correspondences);
  for (size_t k = 0; k < correspondences; ++k) {
    m_graphemes.push_back(reinterpret_cast<const char*>(base + rules.correspondences[k].grapheme));
    m_longest_grapheme = std::max(m_longest_grapheme, rules.correspondences[k].grapheme_length);
  }

  // Each rule's contexts as the matcher reads them, copied again for every
  // group that holds the rule so that a group's visits read them in order.
  const auto rule_count = static_cast<size_t>(rules.table->rule_count);
  RuleContexts contexts;
  contexts.rules.reserve(rule_count);
  for (size_t r = 0; r < rule_count; ++r) {
    const auto* left = reinterpret_cast<const int16_t*>(base + rules.rules[r].left);
    const auto* right = reinterpret_cast<const int16_t*>(base + rules.rules[r].right);
    contexts.rules.push_back(RuleFacts{left_key(left), static_cast<uint32_t>(contexts.letters.size()),
                                       static_cast<uint32_t>(contexts.lefts.size()), left[0] == 0 && right[0] == 0});
    for (; *right != 0; ++right) contexts.letters += grapheme(*right);
    contexts.letters += '\0';
    for (; *left != 0; ++left) contexts.lefts.push_back(*left);
    contexts.lefts.push_back(0);
  }

  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    m_table_first[t] = static_cast<uint32_t>(m_entries.size());
    for (int32_t e = 0; e < rules.table->grapheme_counts[t]; ++e) {
      group_entry(rules.grapheme_tables[t][e], contexts, rules.rules);
    }
  }
}

uint16_t XscRuleIndex::left_key(const int16_t* left) const {
  if (left[0] == 0) return 0;
  const char* first = grapheme(left[0]);
  return first[0] == '\0' || first[0] == ' ' ? 0 : static_cast<uint16_t>(left[0]);
}

void XscRuleIndex::group_entry(const GraphemeEntry& entry, const RuleContexts& contexts, const TransRule* rules) {
  const auto first_letter = [&](int32_t r) {
    return static_cast<unsigned char>(contexts.letters[contexts.rules[static_cast<size_t>(r)].letters]);
  };
  std::bitset<256> letters;
  letters.set(0);
  for (int32_t r = entry.first_rule; r < entry.end_rule; ++r) letters.set(first_letter(r));
  const auto first_group = static_cast<uint32_t>(m_right_groups.size());
  std::vector<int32_t> group;
  for (unsigned letter = 0; letter < letters.size(); ++letter) {
    if (!letters.test(letter)) continue;
    group.clear();
    for (int32_t r = entry.first_rule; r < entry.end_rule; ++r) {
      const unsigned char first = first_letter(r);
      if (first == 0 || first == letter) group.push_back(r);
    }
    const auto begin = static_cast<uint32_t>(m_left_groups.size());
    group_by_left(group, contexts, rules);
    m_right_groups.push_back(
        RightGroup{static_cast<unsigned char>(letter), begin, static_cast<uint32_t>(m_left_groups.size())});
  }
  m_entries.push_back(EntryGroups{first_group, static_cast<uint32_t>(m_right_groups.size())});
}

void XscRuleIndex::group_by_left(const std::vector<int32_t>& group, const RuleContexts& contexts,
                                 const TransRule* rules) {
  std::vector<std::pair<uint16_t, int32_t>> keyed;
  keyed.reserve(group.size());
  for (const int32_t r : group) keyed.emplace_back(contexts.rules[static_cast<size_t>(r)].key, r);
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size();) {
    const uint16_t key = keyed[i].first;
    const auto begin = static_cast<uint32_t>(m_order.size());
    for (; i < keyed.size() && keyed[i].first == key; ++i) {
      const int32_t r = keyed[i].second;
      const RuleFacts& rule = contexts.rules[static_cast<size_t>(r)];
      IndexedRule indexed{r, rules[r].weight, static_cast<uint32_t>(m_letters.size()),
                          static_cast<uint32_t>(m_lefts.size()), rule.no_context, 0, false, 0};
      m_letters += contexts.letters.c_str() + rule.letters;
      m_letters += '\0';
      for (const int16_t* left = contexts.lefts.data() + rule.left; *left != 0; ++left) m_lefts.push_back(*left);
      m_lefts.push_back(0);
      m_order.push_back(indexed);
    }
    compare_neighbours(begin);
    m_left_groups.push_back(LeftGroup{key, begin, static_cast<uint32_t>(m_order.size())});
  }
}

void XscRuleIndex::compare_neighbours(size_t begin) {
  // Whether each rule has the same contexts as the rule before it.
  std::vector<bool> repeated(m_order.size() - begin, false);
  for (size_t i = begin + 1; i < m_order.size(); ++i) {
    repeated[i - begin] = compare_with_previous(m_order[i - 1], &m_order[i]);
  }
  unsigned following = 0;
  for (size_t i = m_order.size(); i-- > begin;) {
    m_order[i].repeats = static_cast<uint8_t>(following);
    following = repeated[i - begin] ? std::min(following + 1, unsigned{UINT8_MAX}) : 0;
  }
}

bool XscRuleIndex::compare_with_previous(const IndexedRule& previous, IndexedRule* rule) const {
  const char* a = letters(previous);
  const char* b = letters(*rule);
  unsigned shared = 0;
  while (shared < UINT8_MAX && a[shared] == b[shared]) {
    ++shared;
    if (a[shared - 1] == '\0') break;
  }
  rule->shared_letters = static_cast<uint8_t>(shared);
  const int16_t* x = left(previous);
  const int16_t* y = left(*rule);
  size_t i = 0;
  for (; x[i] != 0 && x[i] == y[i]; ++i) {
  }
  rule->same_left = x[i] == y[i];
  return rule->same_left && std::strcmp(a, b) == 0;
}

std::span<const IndexedRule> XscRuleIndex::rules_at(int table, int32_t entry, unsigned char next,
                                                    std::span<const uint16_t> before, XscRuleScratch* scratch) const {
  const EntryGroups& entry_groups = m_entries[m_table_first[table] + static_cast<uint32_t>(entry)];
  const RightGroup* first = m_right_groups.data() + entry_groups.begin;
  const RightGroup* last = m_right_groups.data() + entry_groups.end;
  const RightGroup* found = std::lower_bound(
      first, last, next, [](const RightGroup& g, unsigned char letter) { return g.letter < letter; });
  // Letter 0 (the rules that ask for no letter) serves every byte that no
  // right context starts with.
  const RightGroup& right = found != last && found->letter == next ? *found : *first;

  const LeftGroup* groups = m_left_groups.data() + right.begin;
  const LeftGroup* groups_end = m_left_groups.data() + right.end;
  // Most positions take one group, which is returned as it stands; the
  // groups are gathered in the scratch storage only when a second joins.
  std::span<const IndexedRule> only;
  size_t taken = 0;
  const auto take = [&](const LeftGroup& g) {
    const std::span<const IndexedRule> rules(m_order.data() + g.begin, m_order.data() + g.end);
    if (taken == 1) scratch->groups.assign(1, only);
    if (taken == 0) {
      only = rules;
    } else {
      scratch->groups.push_back(rules);
    }
    ++taken;
  };
  if (groups != groups_end && groups->key == 0) take(*groups++);
  for (const uint16_t key : before) {
    const LeftGroup* g =
        std::lower_bound(groups, groups_end, key, [](const LeftGroup& x, uint16_t k) { return x.key < k; });
    if (g != groups_end && g->key == key) take(*g);
  }
  return taken <= 1 ? only : merge(scratch);
}

// Merges the taken groups (each in rule order, no rule in two of them) into
// one list in rule order. Rules of one group tend to come in runs, so each
// step copies the run of the group with the lowest rule that comes before
// every other group's next rule.
std::span<const IndexedRule> XscRuleIndex::merge(XscRuleScratch* scratch) {
  std::vector<std::span<const IndexedRule>>& groups = scratch->groups;
  std::vector<IndexedRule>& merged = scratch->merged;
  merged.clear();
  for (;;) {
    size_t lowest = groups.size();
    int32_t next_other = INT32_MAX;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].empty()) continue;
      const int32_t head = groups[g].front().rule;
      if (lowest == groups.size() || head < groups[lowest].front().rule) {
        if (lowest != groups.size()) next_other = std::min(next_other, groups[lowest].front().rule);
        lowest = g;
      } else {
        next_other = std::min(next_other, head);
      }
    }
    if (lowest == groups.size()) break;
    std::span<const IndexedRule>& from = groups[lowest];
    size_t run = 1;
    while (run < from.size() && from[run].rule < next_other) ++run;
    // A run's first rule follows another group's rule here.
    const size_t first = merged.size();
    merged.insert(merged.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(run));
    merged[first].shared_letters = 0;
    merged[first].same_left = false;
    // A run's repeats end with the run.
    for (size_t i = first; i < merged.size(); ++i) {
      merged[i].repeats = static_cast<uint8_t>(std::min<size_t>(merged[i].repeats, merged.size() - 1 - i));
    }
    from = from.subspan(run);
  }
  return merged;
}
