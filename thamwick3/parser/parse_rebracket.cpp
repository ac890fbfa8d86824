// The rebracketing rules on a parse list.
#include <algorithm>
#include <array>
#include <utility>
#include <string_view>
#include <vector>

#include "thamwick3/parser/parse_list.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

constexpr const char* kSource = "thamwick3/parser/initialp";

// The far end of the element next to p in direction d (+1 or -1), or -1.
int element_end(SycProcess* process, const ParseList& list, int p, int d) {
  const int next = p + d;
  if (next < 0 || next >= static_cast<int>(list.size())) return -1;
  const char* token = list[static_cast<size_t>(next)];
  if (token[0] == '(') return d > 0 ? matching_bracket(process, '(', list, next) : -1;
  if (token[0] == ')') return d < 0 ? matching_bracket(process, ')', list, next) : -1;
  return next;
}

// The bracket moves of one operation (from, to), in order.
struct Moves {
  std::array<std::pair<int, int>, 2> move;
  int count = 0;
};

// Takes the token at from out and puts it back at to; the move is logged.
void move_token(ParseList& list, int from, int to, Moves& moves) {
  moves.move[static_cast<size_t>(moves.count++)] = {from, to};
  const auto first = list.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
}

// "+": separates the tags at a and b by moving the bracket that spans their
// boundary. False when the rule does not apply.
bool separate(SycProcess* process, ParseList& list, char bracket, int a, int b, Moves& moves) {
  int left = a, right = b;
  for (int j = a; j <= b; ++j) {
    const char c = list[static_cast<size_t>(j)][0];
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
  const int p = matching_bracket(process, bracket, list, s);
  if (p < 0) return false;
  const int q = matching_bracket(process, other, list, p);
  const int e = element_end(process, list, p, d);
  if (q < 0 || e < 0) return false;
  move_token(list, p, e, moves);
  move_token(list, q, s, moves);
  return true;
}

// "-": joins the tags at a and b by moving the bracket between them. False
// when the rule does not apply.
bool join(SycProcess* process, ParseList& list, char bracket, int a, int b, Moves& moves) {
  int open = -1, close = -1;
  for (int j = a; j <= b; ++j) {
    const char c = list[static_cast<size_t>(j)][0];
    if (c == '(') {
      open = j;
      break;
    }
    if (c == ')') close = j;
  }
  const int e = bracket == ')' ? close : open;
  const int d1 = bracket == ')' ? -1 : +1;
  if (e < 0) return false;
  int g = element_end(process, list, e, d1);
  if (g < 0) return false;
  g += d1;
  const int p = matching_bracket(process, bracket, list, e);
  const int h = element_end(process, list, e, -d1);
  if (p < 0 || h < 0 || g < 0 || g >= static_cast<int>(list.size())) return false;
  move_token(list, e, h, moves);
  move_token(list, p, g, moves);
  return true;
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

bool apply(SycProcess* process, ParseList& list, const RebracketRule& rule, int a, int b, Moves& moves) {
  return rule.operation == '+' ? separate(process, list, rule.bracket, a, b, moves)
                               : join(process, list, rule.bracket, a, b, moves);
}

// Follows the tags' positions through the moves of brackets: the tokens
// between a bracket's old and new place shift by one toward the old.
void shift_tags(const Moves& moves, std::vector<int>& positions) {
  for (int m = 0; m < moves.count; ++m) {
    const auto [from, to] = moves.move[static_cast<size_t>(m)];
    for (int& t : positions) {
      if (from < to && t > from && t <= to) --t;
      if (to < from && t >= to && t < from) ++t;
    }
  }
}

// The positions of the list's tags, in order, into positions.
void find_tags(const ParseList& list, std::vector<int>& positions) {
  positions.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    if (!parse_is_bracket(list[i])) positions.push_back(static_cast<int>(i));
  }
}

}  // namespace

bool rebracket_apply(SycProcess* process, ParseList& list, const RebracketRule& rule, int a, int b) {
  Moves moves;
  return apply(process, list, rule, a, b, moves);
}

int matching_bracket(SycProcess* process, char bracket, const ParseList& list, int position) {
  const int step = bracket == ')' ? -1 : +1;
  int depth = 1;
  for (int i = position + step; i >= 0 && i < static_cast<int>(list.size()); i += step) {
    const char* token = list[static_cast<size_t>(i)];
    if (parse_is_open(token)) depth += step;
    if (parse_is_close(token)) depth -= step;
    if (depth == 0) return i;
  }
  SycMsg(process, SYC_LVL_ATTENTION, "[matching_bracket] Something is seriously wrong\n");
  return -1;
}

void rebracket(SycProcess* process, ParseList& list, bool verbose) {
  // The rules move brackets only: the tags keep their order, so their
  // pattern numbers are found once; their positions change.
  const PatternIndex& index = PatternIndex::get();
  std::vector<int> tags;
  find_tags(list, tags);
  std::vector<int> patterns;
  std::vector<char> present(static_cast<size_t>(index.count()), 0);
  for (const int position : tags) {
    patterns.push_back(index.of_tag(list[static_cast<size_t>(position)]));
    if (patterns.back() >= 0) present[static_cast<size_t>(patterns.back())] = 1;
  }
  const auto may_match = [&present](int pattern) {
    return pattern == PatternIndex::kAnyTag || present[static_cast<size_t>(pattern)] != 0;
  };
  for (int number = 0; number < REBRACKET_RULE_COUNT; ++number) {
    const int left = index.left(number), right = index.right(number);
    if (!may_match(left) || !may_match(right)) continue;
    const RebracketRule& rule = REBRACKET_RULES[number];
    for (size_t k = 0; k + 1 < tags.size(); ++k) {
      if (!pattern_matches(left, patterns[k]) || !pattern_matches(right, patterns[k + 1])) continue;
      const int a = tags[k], b = tags[k + 1];
      Moves moves;
      if (!apply(process, list, rule, a, b, moves)) continue;
      if (verbose) {
        SycMsg(process, SYC_LVL_TRACE, "[rebracket] Rule: %d matches the pattern, between %d and %d\n", number, a, b);
      }
      shift_tags(moves, tags);
    }
  }
}
