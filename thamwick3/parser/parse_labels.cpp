// Labelling: every bracket gets the best label for its first and last
// child, bottom-up.
#include <cstring>
#include <string>
#include <vector>

#include "thamwick3/parser/parse_list.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

constexpr const char* kSource = "thamwick3/parser/labels";

struct Span {
  int depth;
  int open;
  int close;  // -1 while open
};

// The spans of the list in opening order; the tags' own scores.
std::vector<Span> spans_of(const ParseList& list, cell* const* scores) {
  std::vector<Span> spans;
  std::vector<size_t> open_spans;
  for (size_t i = 0; i < list.size(); ++i) {
    const char* token = list[i];
    if (parse_is_open(token)) {
      open_spans.push_back(spans.size());
      spans.push_back({static_cast<int>(open_spans.size()), static_cast<int>(i), -1});
    } else if (parse_is_close(token)) {
      if (open_spans.empty()) continue;
      spans[open_spans.back()].close = static_cast<int>(i);
      open_spans.pop_back();
    } else if (!parse_is_bracket(token)) {
      cell_fset(token, 1.0, scores[i]);
    }
  }
  return spans;
}

// Deepest first, by the parser's shell sort (ties keep no fixed order).
void sort_by_depth(std::vector<Span>& spans) {
  const int n = static_cast<int>(spans.size());
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int j = i - gap; j >= 0; j -= gap) {
        if (spans[static_cast<size_t>(j)].depth >= spans[static_cast<size_t>(j + gap)].depth) break;
        std::swap(spans[static_cast<size_t>(j)], spans[static_cast<size_t>(j + gap)]);
      }
    }
  }
}

// Keys are numbered from 1 in the cells' key order.
// Scores the labels of the bracket at open from the keys of its first and
// last child.
void score_span(const Trie* pairs, cell* first, cell* last, cell* open) {
  const int first_keys = cell_get_num_keys(first);
  const int last_keys = cell_get_num_keys(last);
  for (int i = 1; i <= first_keys; ++i) {
    const char* k1 = cell_get_key(first, i);
    const double s1 = cell_fget(k1, first);
    for (int j = 1; j <= last_keys; ++j) {
      const char* k2 = cell_get_key(last, j);
      const double s2 = cell_fget(k2, last);
      const int row = trie_lookup((std::string(k1) + " " + k2).c_str(), pairs);
      if (row <= 0 || row > LABEL_PAIR_COUNT) continue;
      const LabelPair& pair = LABEL_PAIRS[row - 1];
      for (int r = pair.first; r < pair.end && r < LABEL_RULE_COUNT; ++r) {
        const LabelRule& rule = LABEL_RULES[r];
        if (rule.label < 0 || rule.label >= LABEL_COUNT) continue;
        const char* label = LABEL_NAMES[rule.label];
        const double s = s1 * rule.probability * s2;
        if (cell_get_value_type(label, open) == 0 || cell_fget(label, open) < s) cell_fset(label, s, open);
      }
    }
  }
}

// The key of a cell with the highest score above 0 (the first on ties), or
// null.
const char* best_key(cell* c) {
  const char* best = nullptr;
  double best_score = 0;
  for (int i = 1; i <= cell_get_num_keys(c); ++i) {
    const char* key = cell_get_key(c, i);
    const double score = cell_fget(key, c);
    if (score > best_score) {
      best = key;
      best_score = score;
    }
  }
  return best;
}

}  // namespace

void score_constituents(SycProcess* process, const Trie* pairs, const ParseList& list, cell* const* scores) {
  std::vector<Span> spans = spans_of(list, scores);
  sort_by_depth(spans);
  for (size_t n = 0; n + 1 < spans.size(); ++n) {
    const Span& span = spans[n];
    if (span.close < 0) continue;
    const int first = span.open + 1;
    int last = span.close - 1;
    if (parse_is_close(list[static_cast<size_t>(last)])) {
      int inner = -1;
      for (size_t m = 0; m < n; ++m) {
        if (spans[m].close == last) inner = spans[m].open;
      }
      if (inner < 0) {
        SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): FATAL - unbalanced parse generated\n", kSource, __LINE__);
        continue;
      }
      last = inner;
    }
    score_span(pairs, scores[first], scores[last], scores[span.open]);
  }
}

void label_constituents(SycProcess* process, const Trie* pairs, ParseList& list, cell* const* scores) {
  score_constituents(process, pairs, list, scores);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!parse_is_open(list[i])) continue;
    const char* key = best_key(scores[i]);
    if (key != nullptr && key[0] == '(' && std::strlen(key) > 1) list[i] = key;
  }
  for (size_t i = 0; i < list.size(); ++i) cell_clear(scores[i]);
}
