// The rebracketing rules on a parse list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "thamwick3/parser/parse_list.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

// Moves the entry at from to to; the entries between shift by one toward
// from.
template <typename Sequence>
void move_entry(Sequence& sequence, int from, int to) {
  const auto first = sequence.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

// The bracket steps of a parse list (+1 an open bracket, -1 a close
// bracket, 0 any other token), kept beside it while brackets move, so that
// the walks to a matching bracket read bytes instead of token texts.
class BracketSteps {
 public:
  explicit BracketSteps(const ParseList& list) {
    m_steps.reserve(list.size());
    for (const char* token : list) m_steps.push_back(parse_is_open(token) ? 1 : parse_is_close(token) ? -1 : 0);
  }

  // As matching_bracket.
  int matching(SycProcess* process, char bracket, int position) const {
    const int step = bracket == ')' ? -1 : +1;
    int depth = 1;
    for (int i = position + step; i >= 0 && i < static_cast<int>(m_steps.size()); i += step) {
      depth += step * m_steps[static_cast<size_t>(i)];
      if (depth == 0) return i;
    }
    SycMsg(process, SYC_LVL_ATTENTION, "[matching_bracket] Something is seriously wrong\n");
    return -1;
  }

  void move(int from, int to) { move_entry(m_steps, from, to); }

 private:
  std::vector<int8_t> m_steps;
};

// A parse list being rebracketed, with its bracket steps.
struct Rebracketing {
  SycProcess* process;
  ParseList& list;
  BracketSteps steps;

  int size() const { return static_cast<int>(list.size()); }
  char first_char(int position) const { return list[static_cast<size_t>(position)][0]; }
  int matching(char bracket, int position) const { return steps.matching(process, bracket, position); }
};

// The far end of the element next to p in direction d (+1 or -1), or -1.
int element_end(const Rebracketing& r, int p, int d) {
  const int next = p + d;
  if (next < 0 || next >= r.size()) return -1;
  const char c = r.first_char(next);
  if (c == '(') return d > 0 ? r.matching('(', next) : -1;
  if (c == ')') return d < 0 ? r.matching(')', next) : -1;
  return next;
}

// The bracket moves of one operation (from, to), in order.
struct Moves {
  std::array<std::pair<int, int>, 2> move;
  int count = 0;
};

// Takes the token at from out and puts it back at to; the move is logged.
void move_token(Rebracketing& r, int from, int to, Moves& moves) {
  moves.move[static_cast<size_t>(moves.count++)] = {from, to};
  move_entry(r.list, from, to);
  r.steps.move(from, to);
}

// "+": separates the tags at a and b by moving the bracket that spans their
// boundary. False when the rule does not apply.
bool separate(Rebracketing& r, char bracket, int a, int b, Moves& moves) {
  int left = a, right = b;
  for (int j = a; j <= b; ++j) {
    const char c = r.first_char(j);
    if (c == '(') {
      left = j - 1;
      right = j;
      break;
    }
    if (c == ')') {
      left = j;
      right = j + 1;
    }
  }
  const int s = bracket == ')' ? right : left;
  const int d = bracket == ')' ? -1 : +1;
  const char other = bracket == ')' ? '(' : ')';
  const int p = r.matching(bracket, s);
  if (p < 0) return false;
  const int q = r.matching(other, p);
  const int e = element_end(r, p, d);
  if (q < 0 || e < 0) return false;
  move_token(r, p, e, moves);
  move_token(r, q, s, moves);
  return true;
}

// "-": joins the tags at a and b by moving the bracket between them. False
// when the rule does not apply.
bool join(Rebracketing& r, char bracket, int a, int b, Moves& moves) {
  int open = -1, close = -1;
  for (int j = a; j <= b; ++j) {
    const char c = r.first_char(j);
    if (c == '(') {
      open = j;
      break;
    }
    if (c == ')') close = j;
  }
  const int e = bracket == ')' ? close : open;
  const int d1 = bracket == ')' ? -1 : +1;
  if (e < 0) return false;
  int g = element_end(r, e, d1);
  if (g < 0) return false;
  g += d1;
  const int p = r.matching(bracket, e);
  const int h = element_end(r, e, -d1);
  if (p < 0 || h < 0 || g < 0 || g >= r.size()) return false;
  move_token(r, e, h, moves);
  move_token(r, p, g, moves);
  return true;
}

bool apply(Rebracketing& r, const RebracketRule& rule, int a, int b, Moves& moves) {
  return rule.operation == '+' ? separate(r, rule.bracket, a, b, moves) : join(r, rule.bracket, a, b, moves);
}

// The rules' tag patterns as small numbers, so that matching a rule is a
// comparison of numbers: every distinct non-empty pattern text gets a
// number, a tag without a rule naming it gets kNoPattern, an empty pattern
// (any tag) kAnyTag. Built once, read-only afterwards.
class PatternIndex {
 public:
  static constexpr int kAnyTag = -1;
  static constexpr int kNoPattern = -2;

  static const PatternIndex& get() {
    static const PatternIndex index;
    return index;
  }

  int left(int rule) const { return m_left[static_cast<size_t>(rule)]; }
  int right(int rule) const { return m_right[static_cast<size_t>(rule)]; }
  int count() const { return static_cast<int>(m_names.size()); }

  // The number of a tag's text, kNoPattern when no rule names it.
  int of_tag(std::string_view tag) const {
    const auto it = std::lower_bound(m_names.begin(), m_names.end(), tag);
    return it != m_names.end() && *it == tag ? static_cast<int>(it - m_names.begin()) : kNoPattern;
  }

 private:
  PatternIndex() {
    for (const RebracketRule& rule : REBRACKET_RULES) {
      for (const char* pattern : {rule.left, rule.right}) {
        if (*pattern != '\0') m_names.emplace_back(pattern);
      }
    }
    std::sort(m_names.begin(), m_names.end());
    m_names.erase(std::unique(m_names.begin(), m_names.end()), m_names.end());
    for (size_t n = 0; n < REBRACKET_RULE_COUNT; ++n) {
      m_left[n] = of_pattern(REBRACKET_RULES[n].left);
      m_right[n] = of_pattern(REBRACKET_RULES[n].right);
    }
  }
  int of_pattern(const char* pattern) const { return *pattern == '\0' ? kAnyTag : of_tag(pattern); }

  std::vector<std::string_view> m_names;  // sorted
  std::array<int, REBRACKET_RULE_COUNT> m_left{};
  std::array<int, REBRACKET_RULE_COUNT> m_right{};
};

bool pattern_matches(int pattern, int tag) { return pattern == PatternIndex::kAnyTag || pattern == tag; }

// The tags of a list in order (numbered from 0): their positions, which
// change as brackets move, and their pattern numbers, which do not (the
// rules move brackets only); for each pattern number the tags that have
// it, so that a rule visits only the tags it can match.
class ListTags {
 public:
  ListTags(const ParseList& list, const PatternIndex& index) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (parse_is_bracket(list[i])) continue;
      m_positions.push_back(static_cast<int>(i));
      m_patterns.push_back(index.of_tag(list[i]));
    }
    // The tags grouped by pattern, in order inside a group; m_starts[n] is
    // where group n begins.
    m_starts.assign(static_cast<size_t>(index.count()) + 1, 0);
    for (const int pattern : m_patterns) {
      if (pattern >= 0) ++m_starts[static_cast<size_t>(pattern) + 1];
    }
    for (size_t n = 1; n < m_starts.size(); ++n) m_starts[n] += m_starts[n - 1];
    m_byPattern.resize(static_cast<size_t>(m_starts.back()));
    std::vector<int> fill(m_starts.begin(), m_starts.end() - 1);
    for (size_t k = 0; k < m_patterns.size(); ++k) {
      if (m_patterns[k] < 0) continue;
      int& at = fill[static_cast<size_t>(m_patterns[k])];
      m_byPattern[static_cast<size_t>(at++)] = static_cast<int>(k);
    }
  }

  int count() const { return static_cast<int>(m_positions.size()); }
  int position(int k) const { return m_positions[static_cast<size_t>(k)]; }
  int pattern(int k) const { return m_patterns[static_cast<size_t>(k)]; }
  // True when a tag may match the pattern.
  bool any_with(int pattern) const { return pattern == PatternIndex::kAnyTag || !with(pattern).empty(); }
  // The tags with a pattern number, in order.
  std::span<const int> with(int pattern) const {
    const auto n = static_cast<size_t>(pattern);
    return {m_byPattern.data() + m_starts[n], m_byPattern.data() + m_starts[n + 1]};
  }

  // Follows the moves of brackets: the tokens between a bracket's old and
  // new place shift by one toward the old.
  void follow(const Moves& moves) {
    for (int m = 0; m < moves.count; ++m) {
      const auto [from, to] = moves.move[static_cast<size_t>(m)];
      const auto first = m_positions.begin(), last = m_positions.end();
      if (from < to) {
        for (auto t = std::upper_bound(first, last, from); t != last && *t <= to; ++t) --*t;
      } else if (to < from) {
        for (auto t = std::lower_bound(first, last, to); t != last && *t < from; ++t) ++*t;
      }
    }
  }

 private:
  std::vector<int> m_positions;  // ascending
  std::vector<int> m_patterns;
  std::vector<int> m_starts;     // per pattern number, and the end
  std::vector<int> m_byPattern;
};

}  // namespace

bool rebracket_apply(SycProcess* process, ParseList& list, const RebracketRule& rule, int a, int b) {
  Rebracketing r{process, list, BracketSteps(list)};
  Moves moves;
  return apply(r, rule, a, b, moves);
}

int matching_bracket(SycProcess* process, char bracket, const ParseList& list, int position) {
  return BracketSteps(list).matching(process, bracket, position);
}

void rebracket(SycProcess* process, ParseList& list, bool verbose) {
  const PatternIndex& index = PatternIndex::get();
  ListTags tags(list, index);
  Rebracketing r{process, list, BracketSteps(list)};
  for (int number = 0; number < REBRACKET_RULE_COUNT; ++number) {
    const int left = index.left(number), right = index.right(number);
    if (!tags.any_with(left) || !tags.any_with(right)) continue;
    const RebracketRule& rule = REBRACKET_RULES[number];
    // The rule on the tags k and k + 1.
    const auto try_pair = [&](int k) {
      if (k < 0 || k + 1 >= tags.count()) return;
      if (!pattern_matches(left, tags.pattern(k)) || !pattern_matches(right, tags.pattern(k + 1))) return;
      const int a = tags.position(k), b = tags.position(k + 1);
      Moves moves;
      if (!apply(r, rule, a, b, moves)) return;
      if (verbose) {
        SycMsg(process, SYC_LVL_TRACE, "[rebracket] Rule: %d matches the pattern, between %d and %d\n", number, a, b);
      }
      tags.follow(moves);
    };
    // In the order of the tags, from the tags that have a named pattern.
    if (left != PatternIndex::kAnyTag) {
      for (const int k : tags.with(left)) try_pair(k);
    } else if (right != PatternIndex::kAnyTag) {
      for (const int k : tags.with(right)) try_pair(k - 1);
    } else {
      for (int k = 0; k + 1 < tags.count(); ++k) try_pair(k);
    }
  }
}
