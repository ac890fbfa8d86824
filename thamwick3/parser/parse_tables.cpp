#include "thamwick3/parser/parse_tables.h"

#include <utility>

// The rows come from the build step (generators/nlprulegen), which checks
// the labels, the pairs and their probabilities, and the rules' count.
#include "nlp_label_tables.inc"

const RebracketRule REBRACKET_RULES[REBRACKET_RULE_COUNT] = {
#include "nlp_rebracket_rules.inc"
};

const char* label_pair_name(int n) { return n >= 0 && n < LABEL_PAIR_COUNT ? LABEL_PAIRS[n].pair : nullptr; }

const LabelPairIndex& LabelPairIndex::get() {
  static const LabelPairIndex index;
  return index;
}

LabelPairIndex::LabelPairIndex() {
  for (const char* label : LABEL_NAMES) intern(label);
  // The build step writes every pair as "LEFT RIGHT", once.
  std::vector<std::pair<int, int>> halves(static_cast<size_t>(LABEL_PAIR_COUNT), {-1, -1});
  for (int n = 0; n < LABEL_PAIR_COUNT; ++n) {
    const std::string_view text = LABEL_PAIRS[n].pair;
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos || text.find(' ', blank + 1) != std::string_view::npos) continue;
    halves[static_cast<size_t>(n)] = {intern(text.substr(0, blank)), intern(text.substr(blank + 1))};
  }
  m_pairs.assign(static_cast<size_t>(m_count) * static_cast<size_t>(m_count), -1);
  for (int n = 0; n < LABEL_PAIR_COUNT; ++n) {
    const auto [left, right] = halves[static_cast<size_t>(n)];
    if (left < 0) continue;
    int& slot = m_pairs[static_cast<size_t>(left * m_count + right)];
    if (slot < 0) slot = n;
  }
}

int LabelPairIndex::intern(std::string_view text) {
  const auto [it, added] = m_symbols.emplace(text, m_count);
  if (added) ++m_count;
  return it->second;
}

int LabelPairIndex::symbol(std::string_view text) const {
  const auto it = m_symbols.find(text);
  return it != m_symbols.end() ? it->second : -1;
}

int LabelPairIndex::pair(int left, int right) const {
  if (left < 0 || right < 0) return -1;
  return m_pairs[static_cast<size_t>(left * m_count + right)];
}
