// The rewrite-rule engine of the Spanish analysis and the word classes of
// a sentence (lexicon, then disambiguation rounds).
#include "sierrano/sierr/sierr_analysis.h"

#include <algorithm>
#include <vector>

#include "sierrano/sierr/sierr_tables.h"

namespace sierr {
namespace {

// Offset of the first rule worth trying for a code.
int32_t start_offset(const SierrRuleIndex& index, int32_t code) {
  int32_t best_code = -1;
  int32_t offset = 0;
  for (const SierrRuleIndex::Pair& p : index.pairs) {
    if (p.code == 0 && p.offset == 0) continue;
    if (p.code <= code && p.code > best_code) {
      best_code = p.code;
      offset = p.offset;
    }
  }
  return offset;
}

// Where the rules of each first code begin in a table sorted by first
// code: the rules before those of the input's code cannot match it, so
// the search starts there (the coarse index above starts up to a few
// thousand rules earlier in the lexicon).
struct FirstCodes {
  std::vector<int32_t> codes;    // ascending
  std::vector<int32_t> offsets;  // of each code's first rule
};

// Empty when the rules are not sorted by their first code.
FirstCodes index_first_codes(const SierrRuleTable& table) {
  FirstCodes firsts;
  const int32_t* rows = table.rows;
  const int32_t* rows_end = rows + table.size;
  for (const int32_t* rule = rows; rule < rows_end && *rule != kListEnd;) {
    if (firsts.codes.empty() || firsts.codes.back() != *rule) {
      if (!firsts.codes.empty() && *rule < firsts.codes.back()) return FirstCodes{};
      firsts.codes.push_back(*rule);
      firsts.offsets.push_back(static_cast<int32_t>(rule - rows));
    }
    const int32_t* next = rule;
    for (int side = 0; side < 2; ++side) {
      while (next < rows_end && *next != kRuleSeparator) ++next;
      ++next;
    }
    rule = next;
  }
  return firsts;
}

// The first-code index of one of the analysis's tables (made once), or
// null for another table.
const FirstCodes* first_codes_of(const SierrRuleTable& table) {
  static const SierrRuleTable* const kTables[] = {&sierr_lexicon,           &sierr_class_rules,  &sierr_phrasing_rules,
                                                  &sierr_proposition_rules, &sierr_letter_rules, &sierr_phone_rules};
  static const std::vector<FirstCodes> indexes = [] {
    std::vector<FirstCodes> all;
    for (const SierrRuleTable* t : kTables) all.push_back(index_first_codes(*t));
    return all;
  }();
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (kTables[i]->rows == table.rows && kTables[i]->size == table.size && !indexes[i].codes.empty()) {
      return &indexes[i];
    }
  }
  return nullptr;
}

int32_t search_start(const SierrRuleTable& table, const FirstCodes* firsts, int32_t code) {
  if (firsts == nullptr) return start_offset(table.index, code);
  const auto it = std::lower_bound(firsts->codes.begin(), firsts->codes.end(), code);
  if (it == firsts->codes.end()) return static_cast<int32_t>(table.size) - 1;  // the final 3002: no rule
  return firsts->offsets[static_cast<size_t>(it - firsts->codes.begin())];
}

}  // namespace

int sierr_apply_rules(const int32_t* in, int32_t* out, int cap, const SierrRuleTable& table, bool* full) {
  const int32_t* rows = table.rows;
  const int32_t* rows_end = rows + table.size;
  int written = 0;
  bool overflow = false;
  const FirstCodes* firsts = first_codes_of(table);
  for (int pos = 0; in[pos] != kListEnd;) {
    const int32_t* best_rhs = nullptr;
    int best_length = 0;
    for (const int32_t* rule = rows + search_start(table, firsts, in[pos]); rule < rows_end && *rule != kListEnd;) {
      // Compare the left-hand side with the input from pos on; the input's
      // 3002 differs from every rule code, so the scan never passes it.
      int i = 0;
      int order = 0;
      for (; rule[i] != kRuleSeparator; ++i) {
        if (rule[i] != in[pos + i]) {
          order = rule[i] > in[pos + i] ? 1 : -1;
          break;
        }
      }
      if (order > 0) break;  // sorted: no later rule can match
      int end = i;
      while (rule[end] != kRuleSeparator) ++end;
      const int32_t* rhs = rule + end + 1;
      if (order == 0) {
        best_rhs = rhs;
        best_length = i;
      }
      const int32_t* next = rhs;
      while (*next != kRuleSeparator) ++next;
      rule = next + 1;
    }
    if (best_rhs == nullptr) {
      ++pos;  // no rule: the code is dropped
      continue;
    }
    for (const int32_t* c = best_rhs; *c != kRuleSeparator; ++c) {
      if (written < cap) {
        out[written++] = *c;
      } else {
        overflow = true;
      }
    }
    pos += best_length;
  }
  out[written] = kListEnd;
  if (full != nullptr) *full = overflow;
  return written;
}

void sierr_settle_classes(SierrAnalysis& a) {
  // One lexicon class per word, in the order of the words.
  int32_t lexicon[kWordsMax];
  bool full = false;
  const int n = sierr_apply_rules(a.codes.v, lexicon, kWordsMax - 1, sierr_lexicon, &full);
  if (full) a.truncated = true;

  int place[kWordsMax];
  int32_t list[kWordsMax];
  int count = 0;
  for (int i = 0; i < a.classes.n; ++i) {
    if (a.classes[i] == kClassText && i < n) a.classes[i] = lexicon[i];
    if (a.classes[i] >= kClassFirst && a.classes[i] <= kClassLast) {
      place[count] = i;
      list[count++] = a.classes[i];
    }
  }
  for (int round = 0; round < kClassRounds && count > 0; ++round) {
    list[count] = kListEnd;
    int32_t settled[kWordsMax];
    const int m = sierr_apply_rules(list, settled, kWordsMax - 1, sierr_class_rules);
    bool changed = false;
    int kept = 0;
    for (int k = 0; k < count && k < m; ++k) {
      if (a.classes[place[k]] != settled[k]) changed = true;
      a.classes[place[k]] = settled[k];
      if (settled[k] >= kClassFirst && settled[k] <= kClassLast) {
        place[kept] = place[k];
        list[kept++] = settled[k];
      }
    }
    count = kept;
    if (!changed) break;
  }
}

}  // namespace sierr
