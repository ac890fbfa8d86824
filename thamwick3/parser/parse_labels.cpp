// Labelling: every bracket gets the best label for its first and last
// child, bottom-up.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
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
std::vector<Span> spans_of(const ParseList& list, std::vector<ScoredPosition>& scores) {
  const LabelPairIndex& index = LabelPairIndex::get();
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
      scores[i].symbol = index.symbol(token);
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

// A child's symbols and their scores: a tag's own, or its labels'.
struct ChildScores {
  std::array<int, LABEL_COUNT> symbol;
  std::array<double, LABEL_COUNT> score;
  int count = 0;
};

ChildScores child_scores(const ScoredPosition& child) {
  ChildScores out;
  if (child.symbol >= 0) {
    out.symbol[0] = child.symbol;
    out.score[0] = 1.0;
    out.count = 1;
    return out;
  }
  // The labels that have a score, in order.
  for (uint64_t labels = child.labels; labels != 0; labels &= labels - 1) {
    const int label = std::countr_zero(labels);
    out.symbol[static_cast<size_t>(out.count)] = label;  // a label is its own symbol
    out.score[static_cast<size_t>(out.count++)] = child.score[static_cast<size_t>(label)];
  }
  return out;
}

// Scores the labels of the bracket at open from the scores of its first and
// last child: each label keeps the best score a pair of them gives it.
void score_span(const ScoredPosition& first, const ScoredPosition& last, ScoredPosition& open) {
  const LabelPairIndex& index = LabelPairIndex::get();
  const ChildScores lefts = child_scores(first);
  const ChildScores rights = child_scores(last);
  for (int i = 0; i < lefts.count; ++i) {
    const double s1 = lefts.score[static_cast<size_t>(i)];
    for (int j = 0; j < rights.count; ++j) {
      const double s2 = rights.score[static_cast<size_t>(j)];
      const int row = index.pair(lefts.symbol[static_cast<size_t>(i)], rights.symbol[static_cast<size_t>(j)]);
      if (row < 0) continue;
      const LabelPair& pair = LABEL_PAIRS[row];
      for (int r = pair.first; r < pair.end && r < LABEL_RULE_COUNT; ++r) {
        const LabelRule& rule = LABEL_RULES[r];
        if (rule.label < 0 || rule.label >= LABEL_COUNT) continue;
        const double s = s1 * rule.probability * s2;
        const uint64_t bit = uint64_t{1} << rule.label;
        double& score = open.score[static_cast<size_t>(rule.label)];
        if ((open.labels & bit) == 0 || score < s) score = s;
        open.labels |= bit;
      }
    }
  }
}

// The labels in the order of their names' addresses: the order a cell keeps
// its keys in, which decides between equal scores.
const std::array<int, LABEL_COUNT>& labels_by_address() {
  static const std::array<int, LABEL_COUNT> order = [] {
    std::array<int, LABEL_COUNT> labels{};
    for (int l = 0; l < LABEL_COUNT; ++l) labels[static_cast<size_t>(l)] = l;
    std::sort(labels.begin(), labels.end(), [](int a, int b) {
      return std::less<const char*>()(LABEL_NAMES[a], LABEL_NAMES[b]);
    });
    return labels;
  }();
  return order;
}

// The label of a bracket with the highest score above 0 (the first in
// address order on ties), or -1.
int best_label(const ScoredPosition& position) {
  int best = -1;
  double best_score = 0;
  for (const int label : labels_by_address()) {
    if ((position.labels >> label & 1) == 0) continue;
    const double score = position.score[static_cast<size_t>(label)];
    if (score > best_score) {
      best = label;
      best_score = score;
    }
  }
  return best;
}

}  // namespace

void score_constituents(SycProcess* process, const ParseList& list, std::vector<ScoredPosition>& scores) {
  if (scores.size() < list.size()) scores.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    scores[i].symbol = -1;
    scores[i].labels = 0;
  }
  std::vector<Span> spans = spans_of(list, scores);
  // The open bracket of each closed span at its close bracket: a span
  // whose last child is a bracket scores from that child's open bracket
  // (a deeper span, so scored before it).
  std::vector<int> opener(list.size(), -1);
  for (const Span& span : spans) {
    if (span.close >= 0) opener[static_cast<size_t>(span.close)] = span.open;
  }
  sort_by_depth(spans);
  for (size_t n = 0; n + 1 < spans.size(); ++n) {
    const Span& span = spans[n];
    if (span.close < 0) continue;
    const int first = span.open + 1;
    int last = span.close - 1;
    if (parse_is_close(list[static_cast<size_t>(last)])) {
      const int inner = opener[static_cast<size_t>(last)];
      if (inner < 0) {
        SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): FATAL - unbalanced parse generated\n", kSource, __LINE__);
        continue;
      }
      last = inner;
    }
    score_span(scores[static_cast<size_t>(first)], scores[static_cast<size_t>(last)],
               scores[static_cast<size_t>(span.open)]);
  }
}

void score_constituents(SycProcess* process, const ParseList& list, cell* const* cells) {
  std::vector<ScoredPosition> scores;
  score_constituents(process, list, scores);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!parse_is_bracket(list[i])) cell_fset(list[i], 1.0, cells[i]);
    for (int label = 0; label < LABEL_COUNT; ++label) {
      if (scores[i].labels >> label & 1) cell_fset(LABEL_NAMES[label], scores[i].score[static_cast<size_t>(label)], cells[i]);
    }
  }
}

void label_constituents(SycProcess* process, ParseList& list, std::vector<ScoredPosition>& scores) {
  score_constituents(process, list, scores);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!parse_is_open(list[i])) continue;
    const int label = best_label(scores[i]);
    if (label >= 0 && LABEL_NAMES[label][0] == '(' && std::strlen(LABEL_NAMES[label]) > 1) list[i] = LABEL_NAMES[label];
  }
}
