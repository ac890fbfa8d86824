// The rule tables arranged for the letter-to-sound matcher.
#include "thamwick3/transcriber/xsc_rule_index.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// A left group key's bit in RightGroup::keys.
uint64_t key_bit(uint16_t key) { return uint64_t{1} << (key % 64); }

// The paired runs kept, at most, for each run of the index.
constexpr size_t kPairedRunsPerRun = 4;

// Appends a context with its ending 0.
void append_to(std::vector<int16_t>* to, const int16_t* context) {
  for (; *context != 0; ++context) to->push_back(*context);
  to->push_back(0);
}

}  // namespace

XscRuleIndex::XscRuleIndex(const uint8_t* base, const XscRuleAddresses& rules) {
  const auto correspondences = static_cast<size_t>(rules.table->correspondence_count) + 1;
  m_graphemes.reserve(correspondences);
  for (size_t k = 0; k < correspondences; ++k) {
    m_graphemes.push_back(reinterpret_cast<const char*>(base + rules.correspondences[k].grapheme));
    m_longest_grapheme = std::max(m_longest_grapheme, rules.correspondences[k].grapheme_length);
  }

  // Each rule's contexts as the matcher reads them, copied again for every
  // group that holds the rule (once per run) so that a group's visits read
  // them in order.
  const auto rule_count = static_cast<size_t>(rules.table->rule_count);
  RuleContexts contexts;
  contexts.rules.reserve(rule_count);
  const auto append_context = [&contexts](const int16_t* context) {
    const auto offset = static_cast<uint32_t>(contexts.contexts.size());
    append_to(&contexts.contexts, context);
    return offset;
  };
  for (size_t r = 0; r < rule_count; ++r) {
    const auto* left = reinterpret_cast<const int16_t*>(base + rules.rules[r].left);
    const auto* right = reinterpret_cast<const int16_t*>(base + rules.rules[r].right);
    contexts.rules.push_back(RuleFacts{left_key(left), static_cast<uint32_t>(contexts.letters.size()),
                                       append_context(left), append_context(right), left[0] == 0 && right[0] == 0});
    for (; *right != 0; ++right) contexts.letters += grapheme(*right);
    contexts.letters += '\0';
  }

  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    m_table_first[t] = static_cast<uint32_t>(m_entries.size());
    for (int32_t e = 0; e < rules.table->grapheme_counts[t]; ++e) {
      group_entry(rules.grapheme_tables[t][e], contexts, rules.rules);
    }
  }
  pair_with_key_0();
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
        RightGroup{static_cast<unsigned char>(letter), begin, static_cast<uint32_t>(m_left_groups.size()), 0});
    for (uint32_t g = begin; g < m_right_groups.back().end; ++g) {
      if (m_left_groups[g].key != 0) m_right_groups.back().keys |= key_bit(m_left_groups[g].key);
    }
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
    const auto begin = static_cast<uint32_t>(m_runs.size());
    const RuleFacts* previous = nullptr;
    for (; i < keyed.size() && keyed[i].first == key; ++i) {
      const int32_t r = keyed[i].second;
      const RuleFacts& rule = contexts.rules[static_cast<size_t>(r)];
      const bool repeat = previous != nullptr && same_contexts(*previous, rule, contexts);
      if (!repeat || m_runs.back().count == UINT8_MAX) {
        RuleRun run{static_cast<uint32_t>(m_letters.size()), static_cast<uint32_t>(m_lefts.size()),
                    static_cast<uint32_t>(m_rules.size()), 0, 0, false, rule.no_context};
        if (repeat) {
          // A run too long for its count goes on with the same contexts.
          run.letters = m_runs.back().letters;
          run.left = m_runs.back().left;
        } else {
          m_letters += contexts.letters.c_str() + rule.letters;
          m_letters += '\0';
          append_to(&m_lefts, contexts.contexts.data() + rule.left);
        }
        if (m_runs.size() > begin) compare_with_previous(m_runs.back(), &run);
        m_runs.push_back(run);
      }
      ++m_runs.back().count;
      m_rules.push_back(IndexedRule{r, rules[r].weight, static_cast<uint32_t>(m_rights.size())});
      append_to(&m_rights, contexts.contexts.data() + rule.right);
      previous = &rule;
    }
    m_left_groups.push_back(LeftGroup{.key = key, .begin = begin, .end = static_cast<uint32_t>(m_runs.size())});
  }
}

bool XscRuleIndex::same_contexts(const RuleFacts& a, const RuleFacts& b, const RuleContexts& contexts) {
  const int16_t* x = contexts.contexts.data() + a.left;
  const int16_t* y = contexts.contexts.data() + b.left;
  for (; *x != 0 && *x == *y; ++x, ++y) {
  }
  return *x == *y && std::strcmp(contexts.letters.c_str() + a.letters, contexts.letters.c_str() + b.letters) == 0;
}

void XscRuleIndex::compare_with_previous(const RuleRun& previous, RuleRun* run) const {
  const char* a = letters(previous);
  const char* b = letters(*run);
  unsigned shared = 0;
  while (shared < UINT8_MAX && a[shared] == b[shared]) {
    ++shared;
    if (a[shared - 1] == '\0') break;
  }
  run->shared_letters = static_cast<uint8_t>(shared);
  const int16_t* x = left(previous);
  const int16_t* y = left(*run);
  size_t i = 0;
  for (; x[i] != 0 && x[i] == y[i]; ++i) {
  }
  run->same_left = x[i] == y[i];
}

void XscRuleIndex::pair_with_key_0() {
  XscRuleScratch scratch;
  for (const RightGroup& right : m_right_groups) {
    if (right.begin == right.end || m_left_groups[right.begin].key != 0) continue;
    for (uint32_t g = right.begin + 1; g < right.end; ++g) {
      scratch.groups.assign({cursor(m_left_groups[right.begin]), cursor(m_left_groups[g])});
      const std::span<const RuleRun> merged = merge(&scratch);
      // A rule file with many left groups over a long key 0 group would
      // make the pairs grow as their product: past a bound the remaining
      // groups are merged when asked for.
      if (m_paired_runs.size() + merged.size() > kPairedRunsPerRun * m_runs.size()) return;
      m_left_groups[g].paired_begin = static_cast<uint32_t>(m_paired_runs.size());
      m_paired_runs.insert(m_paired_runs.end(), merged.begin(), merged.end());
      m_left_groups[g].paired_end = static_cast<uint32_t>(m_paired_runs.size());
    }
  }
}

std::span<const RuleRun> XscRuleIndex::rules_at(int table, int32_t entry, unsigned char next,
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
  // Most positions take one group, which is returned as it stands, and most
  // of the others the key 0 group and one more, whose merge was made with
  // the index; the groups are gathered in the scratch storage when a second
  // joins, and merged here only when the pair has no merge made.
  const LeftGroup* only = nullptr;
  const LeftGroup* second = nullptr;
  const auto take = [&](const LeftGroup& g) {
    if (only == nullptr) {
      only = &g;
      return;
    }
    if (scratch->groups.empty()) {
      scratch->groups.push_back(cursor(*only));
      second = &g;
    }
    scratch->groups.push_back(cursor(g));
  };
  scratch->groups.clear();
  if (groups != groups_end && groups->key == 0) take(*groups++);
  for (const uint16_t key : before) {
    if ((right.keys & key_bit(key)) == 0) continue;
    const LeftGroup* g =
        std::lower_bound(groups, groups_end, key, [](const LeftGroup& x, uint16_t k) { return x.key < k; });
    if (g != groups_end && g->key == key) take(*g);
  }
  if (only == nullptr) return {};
  if (scratch->groups.empty()) return {m_runs.data() + only->begin, m_runs.data() + only->end};
  if (scratch->groups.size() == 2 && only->key == 0 && second->paired_end != second->paired_begin) {
    return {m_paired_runs.data() + second->paired_begin, m_paired_runs.data() + second->paired_end};
  }
  return merge(scratch);
}

// Merges the taken groups (each in rule order, no rule in two of them) into
// one list in rule order. Rules of one group tend to come in runs, so each
// step copies the runs of the group with the lowest rule up to the first
// rule that comes after another group's next rule; a run is cut there.
std::span<const RuleRun> XscRuleIndex::merge(XscRuleScratch* scratch) const {
  std::vector<RunCursor>& groups = scratch->groups;
  std::vector<RuleRun>& merged = scratch->merged;
  merged.clear();
  const auto head = [this](const RunCursor& c) { return m_rules[c.run->first + c.taken].rule; };
  for (;;) {
    size_t lowest = groups.size();
    int32_t next_other = INT32_MAX;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].run == groups[g].end) continue;
      const int32_t rule = head(groups[g]);
      if (lowest == groups.size() || rule < head(groups[lowest])) {
        if (lowest != groups.size()) next_other = std::min(next_other, head(groups[lowest]));
        lowest = g;
      } else {
        next_other = std::min(next_other, rule);
      }
    }
    if (lowest == groups.size()) break;
    RunCursor& from = groups[lowest];
    // The first run copied follows another group's run here.
    bool follows_other = true;
    while (from.run != from.end) {
      const IndexedRule* rules = m_rules.data() + from.run->first;
      uint32_t taken = from.taken;
      while (taken < from.run->count && rules[taken].rule < next_other) ++taken;
      if (taken == from.taken) break;
      RuleRun piece = *from.run;
      piece.first += from.taken;
      piece.count = static_cast<uint8_t>(taken - from.taken);
      if (follows_other) {
        piece.shared_letters = 0;
        piece.same_left = false;
        follows_other = false;
      }
      merged.push_back(piece);
      if (taken < from.run->count) {
        from.taken = taken;
        break;
      }
      ++from.run;
      from.taken = 0;
    }
  }
  return merged;
}
