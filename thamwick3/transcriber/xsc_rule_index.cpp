// The rule tables arranged for the letter-to-sound matcher.
#include "thamwick3/transcriber/xsc_rule_index.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <utility>

XscRuleIndex::XscRuleIndex(const uint8_t* base, const XscRuleAddresses& rules) {
  const auto correspondences = static_cast<size_t>(rules.table->correspondence_count) + 1;
  m_graphemes.reserve(correspondences);
  for (size_t k = 0; k < correspondences; ++k) {
    m_graphemes.push_back(reinterpret_cast<const char*>(base + rules.correspondences[k].grapheme));
    m_longest_grapheme = std::max(m_longest_grapheme, rules.correspondences[k].grapheme_length);
  }

  const auto rule_count = static_cast<size_t>(rules.table->rule_count);
  std::vector<uint16_t> keys;
  keys.reserve(rule_count);
  m_right_letters.reserve(rule_count);
  for (size_t r = 0; r < rule_count; ++r) {
    m_right_letters.push_back(static_cast<uint32_t>(m_letters.size()));
    const auto* right = reinterpret_cast<const int16_t*>(base + rules.rules[r].right);
    for (; *right != 0; ++right) m_letters += grapheme(*right);
    m_letters += '\0';
    keys.push_back(left_key(reinterpret_cast<const int16_t*>(base + rules.rules[r].left)));
  }

  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    m_table_first[t] = static_cast<uint32_t>(m_entries.size());
    for (int32_t e = 0; e < rules.table->grapheme_counts[t]; ++e) group_entry(rules.grapheme_tables[t][e], keys);
  }
}

uint16_t XscRuleIndex::left_key(const int16_t* left) const {
  if (left[0] == 0) return 0;
  const char* first = grapheme(left[0]);
  return first[0] == '\0' || first[0] == ' ' ? 0 : static_cast<uint16_t>(left[0]);
}

void XscRuleIndex::group_entry(const GraphemeEntry& entry, const std::vector<uint16_t>& keys) {
  std::bitset<256> letters;
  letters.set(0);
  for (int32_t r = entry.first_rule; r < entry.end_rule; ++r) letters.set(static_cast<unsigned char>(*right_letters(r)));
  const auto first_group = static_cast<uint32_t>(m_right_groups.size());
  std::vector<int32_t> group;
  for (unsigned letter = 0; letter < letters.size(); ++letter) {
    if (!letters.test(letter)) continue;
    group.clear();
    for (int32_t r = entry.first_rule; r < entry.end_rule; ++r) {
      const auto first = static_cast<unsigned char>(*right_letters(r));
      if (first == 0 || first == letter) group.push_back(r);
    }
    const auto begin = static_cast<uint32_t>(m_left_groups.size());
    group_by_left(group, keys);
    m_right_groups.push_back(
        RightGroup{static_cast<unsigned char>(letter), begin, static_cast<uint32_t>(m_left_groups.size())});
  }
  m_entries.push_back(EntryGroups{first_group, static_cast<uint32_t>(m_right_groups.size())});
}

void XscRuleIndex::group_by_left(const std::vector<int32_t>& rules, const std::vector<uint16_t>& keys) {
  std::vector<std::pair<uint16_t, int32_t>> keyed;
  keyed.reserve(rules.size());
  for (const int32_t r : rules) keyed.emplace_back(keys[static_cast<size_t>(r)], r);
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size();) {
    const uint16_t key = keyed[i].first;
    const auto begin = static_cast<uint32_t>(m_order.size());
    for (; i < keyed.size() && keyed[i].first == key; ++i) m_order.push_back(keyed[i].second);
    m_left_groups.push_back(LeftGroup{key, begin, static_cast<uint32_t>(m_order.size())});
  }
}

void XscRuleIndex::rules_at(int table, int32_t entry, unsigned char next, std::span<const uint16_t> before,
                            std::vector<int32_t>* rules) const {
  rules->clear();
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
  if (groups == groups_end) return;
  size_t taken = 0;
  const auto take = [&](const LeftGroup& g) {
    rules->insert(rules->end(), m_order.data() + g.begin, m_order.data() + g.end);
    ++taken;
  };
  if (groups->key == 0) take(*groups++);
  for (const uint16_t key : before) {
    const LeftGroup* g =
        std::lower_bound(groups, groups_end, key, [](const LeftGroup& x, uint16_t k) { return x.key < k; });
    if (g != groups_end && g->key == key) take(*g);
  }
  if (taken > 1) std::sort(rules->begin(), rules->end());
}
