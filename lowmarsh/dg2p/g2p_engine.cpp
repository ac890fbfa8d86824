// The rule machine of the grapheme-to-phoneme engine (see g2p_engine.h).
#include "lowmarsh/dg2p/g2p_engine.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lowmarsh/dg2p/g2p_matcher.h"

namespace {

// The rule tiers of the running rule base.
int rule_tiers(const G2pSentence& s) {
  // Without an attached rule base the default tier count applies. A count outside the range is
  // clamped, which keeps every loop over rule tiers within the rule_tier array.
  return s.rules != nullptr ? std::clamp<int>(s.rules->tier_count, 1, G2P_MAX_RULE_TIERS) : G2P_RULE_TIER_COUNT;
}

// Tier buffer of rule tier t (1 to the rule base's tier count).
int rule_buffer(const G2pSentence& s, int t) { return s.rule_tier[std::clamp(t, 1, rule_tiers(s)) - 1]; }

// The symbol census of a rule set's region: tier 0 counts, the boundary
// twice.
struct Census {
  uint16_t count[256] = {};
  // Called with sign -1 on a focus before it is rewritten and +1 on the result, so the counts
  // follow the text without a recount of the region. An empty range, to below from, changes
  // nothing.
  void add(G2pSentence& s, int from, int to, int sign) {
    for (int p = from; p <= to; ++p) {
      const uint8_t c = g2p_at(s, 0, p);
      const int n = c == G2P_BOUNDARY ? 2 : 1;
      count[c] = static_cast<uint16_t>(count[c] + sign * n);
    }
  }
  // Key 0 stands for a rule that demands no symbol, so it passes whatever the region holds.
  bool has(uint8_t key) const { return key == 0 || count[key] != 0; }
};

// One running rule set.
struct Frame {
  int lo;  // opening boundary
  // Moves with each change of length, so the scans read it afresh on every round.
  int hi;  // closing boundary
  Census census;
  bool stop = false;
  bool is_rule_set = true;
};

// The type is the byte just in front of the rule's code in the blob. Offset 0 has no byte in front
// of it and gives type 0, which g2p_apply_rules passes over.
int rule_type(const G2pRuleBase& rb, const G2pRule& rule) {
  int type = rule.offset > 0 ? rb.blob[rule.offset - 1] : 0;
  if (type > G2P_PASSED_OVER) type -= G2P_PASSED_OVER;
  return type;
}

// These types carry their key symbol as the first byte of their code; try_rule compares it with
// tier 0 before it starts the matcher.
bool keyed(int type) { return type >= 1 && type <= 4; }

// The stop flag ends the running set, while s.abort carries the abort outward through enclosing
// steps and rule sets to g2p_run.
void abort_sentence(G2pSentence& s, Frame& f) {
  s.abort = 1;
  s.applied = 1;
  f.stop = true;
}

// Applies a replacement of positions a..b (b = a-1: an empty focus); the
// result's next scan position, or -1 when nothing was applied.
int replace(G2pSentence& s, Frame& f, const G2pRule& rule, int pc, int a, int b, int p) {
  const G2pRuleBase& rb = *s.rules;
  const uint8_t* blob = rb.blob;
  if (blob[pc] == G2P_OP_STEP) {
    const int step = blob[pc + 1];
    // Step 1 leaves the text alone but counts as applied. With an empty focus at 5 (a=5, b=4) the
    // scan goes on at 6, so it cannot stall.
    if (step == 1) return std::max(b + 1, p + 1);
    if (step == 2) {
      f.stop = true;
      return f.hi;
    }
    const G2pStepFn fn = step < G2P_STEP_COUNT && rb.steps != nullptr ? rb.steps[step] : nullptr;
    if (fn == nullptr) return -1;
    // The step may rewrite the focus at will, so its symbols leave the census here and whatever it
    // left is counted again afterwards.
    f.census.add(s, a, b, -1);
    // Park the text behind the focus at the tail.
    const int count = f.hi - b;
    // The count includes the closing boundary. With b=10, f.hi=20 and the tail at 200, positions
    // 11 to 20 go to 190 to 199.
    const int old_tail = s.tail;
    const int new_tail = old_tail - count;
    if (new_tail <= b + 2) {
      abort_sentence(s, f);
      return f.hi;
    }
    g2p_shift(s, b + 1, f.hi, new_tail - (b + 1));
    // The lowered tail is what a nested rule set or lexicon step sees as its limit, so it must be
    // set before the step is called.
    s.tail = static_cast<int16_t>(new_tail);
    ++s.nesting;
    // Copies are handed over because the step may change both bounds; they then describe the new
    // focus.
    int16_t start = static_cast<int16_t>(a);
    int16_t end = static_cast<int16_t>(b);
    const uint8_t result = fn(s, start, end);
    --s.nesting;
    // The step's result ran into the parked text, or an inner rule set aborted. The parked text is
    // not brought back, since an aborted region comes out empty.
    if (end >= s.tail - 1 || s.abort) {
      s.tail = static_cast<int16_t>(old_tail);
      abort_sentence(s, f);
      return f.hi;
    }
    const bool rule_set_step = (step >= 3 && step <= 15) || (step >= 24 && step <= 29) || step == 33 ||
                               (step >= 35 && step <= 51) || (step >= 54 && step <= 59) || step == 62;
    // For the other steps the marks of the result are gathered on its last position, capped at
    // 255: marks 1, 0, 2 become 0, 0, 3.
    if (!rule_set_step && end >= start) {
      int total = 0;
      for (int q = start; q <= end; ++q) {
        total += s.marks[q - 1];
        s.marks[q - 1] = 0;
      }
      s.marks[end - 1] = static_cast<uint8_t>(std::min(total, 255));
    }
    // Brings the parked text back directly behind the new focus. If the focus of the example above
    // now ends at 12, the text lands on 13 to 22 and f.hi becomes 22.
    g2p_shift(s, new_tail, new_tail + count - 1, (end + 1) - new_tail);
    s.tail = static_cast<int16_t>(old_tail);
    f.hi = end + count;
    f.census.add(s, start, end, +1);
    s.applied = result;
    // A step that reports 0 counts as not applied, but its text and bounds have been put in order
    // first, so the scan can go on.
    if (result == 0) return -1;
    return std::max(end + 1, p + 1);
  }

  const int focus = b - a + 1;
  int r = rule.replacement_length;
  int fillers = 0;
  if (blob[pc] == G2P_OP_KEEP_LENGTH) {
    ++pc;
    // A replacement shorter than its focus is padded to the same length: focus 4 and replacement 2
    // give two fillers and no shift.
    if (r < focus) {
      fillers = focus - r;
      r = focus;
    }
  }
  const int delta = r - focus;
  // Checked before anything is moved or uncounted, so that the shift cannot reach the parked tail.
  if (delta > 0 && f.hi + delta >= s.tail - 1) {
    abort_sentence(s, f);
    return f.hi;
  }
  f.census.add(s, a, b, -1);
  if (delta > 0) {
    // Opens the gap behind the focus. Focus 5 to 6 with a replacement of 4 moves the text from 7
    // on by two; 7 and 8 become fillers in each rule tier, which keeps the tiers aligned where the
    // replacement writes to only one.
    g2p_shift(s, a + focus, f.hi, delta);
    for (int q = a + focus; q < a + focus + delta; ++q) {
      for (int t = 1; t <= rule_tiers(s); ++t) g2p_at(s, rule_buffer(s, t), q) = G2P_FILLER;
      s.marks[q - 1] = 0;
    }
  } else if (delta < 0) {
    // The marks of the removed positions go to their left neighbour.
    int total = 0;
    for (int q = a + r; q <= b; ++q) total += s.marks[q - 1];
    // For a deletion (r = 0) directly after the opening boundary the neighbour is that boundary;
    // g2p_apply_rules later hands its mark on to the first text position.
    const int keep_at = std::max(a + r - 1, f.lo);
    s.marks[keep_at - 1] = static_cast<uint8_t>(std::min(total + s.marks[keep_at - 1], 255));
    g2p_shift(s, b + 1, f.hi, delta);
  }
  f.hi += delta;
  // Write the replacement.
  int cursor[G2P_TIER_COUNT];
  // Each tier has its own write position. A switch to another tier starts at the focus start, and
  // a return goes on where that tier was left.
  for (int& c : cursor) c = a;
  int tier = s.out_tier;
  const int last = a + r - 1;
  auto put = [&](uint8_t symbol) {
    // Symbols beyond the result's length are dropped, so the text behind the focus is not
    // overwritten.
    if (cursor[tier] <= last) g2p_at(s, tier, cursor[tier]) = symbol;
    ++cursor[tier];
  };
  for (int guard = 0; pc < rb.blob_size && guard < 4096; ++guard) {
    const uint8_t op = blob[pc];
    if (op == G2P_OP_END) break;
    // Codes below 233 are literal symbols; the operations lie above them.
    if (op < 233) {
      put(op);
      ++pc;
    } else if (op == G2P_OP_FILLERS) {
      for (int i = 0; i < fillers; ++i) put(G2P_FILLER);
      fillers = 0;
      ++pc;
    } else if (op == G2P_OP_TIER_BACK || op == G2P_OP_TIER_BACK2) {
      tier = s.out_tier;
      ++pc;
    } else if (op == G2P_OP_TIER || op == G2P_OP_TIER2) {
      tier = rule_buffer(s, blob[pc + 1]);
      pc += 2;
    } else if (op == G2P_OP_VALUE_CLASS) {
      const int row = blob[pc + 1];
      // An index outside the value map still writes one filler, so the symbols that follow keep
      // their positions.
      const bool inside = row < rb.value_map_rows && s.value_column < rb.value_map_width;
      put(inside ? rb.value_map[row * rb.value_map_width + s.value_column] : G2P_FILLER);
      pc += 2;
    } else if (op == G2P_OP_VARIABLE) {
      const int v = blob[pc + 1];
      put(v <= G2P_VARIABLE_COUNT ? s.variables[v] : G2P_FILLER);
      pc += 2;
    } else {
      ++pc;  // nothing else writes
    }
  }
  f.census.add(s, a, a + r - 1, +1);
  s.applied = 1;
  // The scan moves on by at least one. After a deletion the symbol that slid into p is therefore
  // not tried as a focus start by this left-to-right scan.
  return std::max(a + r, p + 1);
}

// Tries a rule with its focus at position p (a keyed rule: p holds the
// key). The next scan position when it applied, else -1. Every variable
// bound during the attempt is unbound afterwards.
int try_rule(G2pSentence& s, Frame& f, const G2pRule& rule, int type, int p) {
  const G2pRuleBase& rb = *s.rules;
  int pc = rule.offset;
  int pattern_at = p;
  if (keyed(type)) {
    // The key belongs to the focus: the focus still starts at p, but the matcher goes on one
    // position and one code byte later.
    if (g2p_at(s, 0, p) != rb.blob[pc]) return -1;
    ++pc;
    ++pattern_at;
  }
  G2pMatch match;
  int next = -1;
  if (g2p_match_rule(s, pc, p, pattern_at, f.lo, f.hi, &match)) {
    next = replace(s, f, rule, match.replacement, p, match.focus_end, p);
  }
  std::memset(s.variables, 0, sizeof s.variables);
  s.bound = 0;
  return next;
}

// Scans the region with one rule (types 1 to 8).
bool scan_single(G2pSentence& s, Frame& f, const G2pRule& rule, int type) {
  // Even types run from right to left; types 3, 4, 7 and 8 end after their first application,
  // which is also what triggers the rule's jump.
  const bool right_to_left = type == 2 || type == 4 || type == 6 || type == 8;
  const bool first_only = type == 3 || type == 4 || type == 7 || type == 8;
  bool any = false;
  if (!right_to_left) {
    // The bounds leave room for both contexts. With the opening boundary at 1 and a left length of
    // 2 the first focus is at 4; with right length 0 the closing boundary itself is tried, where
    // an empty focus can insert before it.
    for (int p = f.lo + 1 + rule.left_length; p <= f.hi - rule.right_length && !f.stop;) {
      const int next = try_rule(s, f, rule, type, p);
      if (next < 0) {
        ++p;
        continue;
      }
      any = true;
      if (first_only) break;
      p = next;
    }
  } else {
    for (int p = f.hi - rule.right_length; p >= f.lo + 1 + rule.left_length && !f.stop;) {
      const int next = try_rule(s, f, rule, type, p);
      if (next < 0) {
        --p;
        continue;
      }
      any = true;
      if (first_only) break;
      // Here the returned position serves only as a sign of success; the cap matters when the
      // rewrite shortened the region.
      p = std::min(p - 1, f.hi);
    }
  }
  return any;
}

// Scans the region with a group of rules (types 9 to 16): rule index r and
// the group_size rules after it.
bool scan_group(G2pSentence& s, Frame& f, int r, int type) {
  const G2pRuleBase& rb = *s.rules;
  const G2pRule& leader = rb.rule[r - 1];
  // Rule numbers count from 1, and a group that claims more rules than exist is cut at the last
  // one.
  const int last = std::min<int>(r + leader.group_size, rb.rule_count);
  const bool right_to_left = type == 10 || type == 12 || type == 14 || type == 16;
  const bool first_applies = type >= 13;  // the first rule that applies ends the position
  const bool stop_after = type == 11 || type == 12 || type == 15 || type == 16;
  bool any = false;
  int p = right_to_left ? f.hi - 1 : f.lo + 1;
  while (!f.stop && p > f.lo && p < f.hi) {
    int advance = -1;
    for (int q = r; q <= last && !f.stop; ++q) {
      const G2pRule& rule = rb.rule[q - 1];
      // Asked anew at each position, because earlier rewrites of this scan may have added or
      // removed the key.
      if (!f.census.has(rule.key1)) continue;
      int member_type = rule_type(rb, rule);
      if (member_type > G2P_PASSED_OVER) continue;
      // The leader's type governs direction and stopping, so of a member's own type only keyed or
      // not keyed matters.
      if (!keyed(member_type)) member_type = 5;
      if (p < f.lo + 1 + rule.left_length || p > f.hi - rule.right_length) continue;
      const int next = try_rule(s, f, rule, member_type, p);
      if (next < 0) continue;
      any = true;
      // In types 9 to 12 several members can apply at one position, each working on the result of
      // the one before; the farthest next position counts.
      advance = std::max(advance, next);
      if (first_applies) break;
    }
    if (any && stop_after && advance >= 0) break;
    if (right_to_left) {
      p = std::min(p - 1, f.hi - 1);
    } else {
      p = advance >= 0 ? advance : p + 1;
    }
  }
  return any;
}

}  // namespace

// Position p is stored at index p-1. The ranges may overlap, hence memmove. Vacated positions keep
// their old contents, which the caller overwrites, and the rule base's own hook runs last with the
// same range.
void g2p_shift(G2pSentence& s, int from, int to, int delta) {
  if (to < from || delta == 0) return;
  const size_t n = static_cast<size_t>(to - from + 1);
  for (int t = 1; t <= rule_tiers(s); ++t) {
    uint8_t* tier = s.tiers.tier[rule_buffer(s, t)];
    std::memmove(tier + from - 1 + delta, tier + from - 1, n);
  }
  std::memmove(s.marks + from - 1 + delta, s.marks + from - 1, n);
  if (s.rules != nullptr && s.rules->shift != nullptr) s.rules->shift(s, from, to, delta);
}

void g2p_clear(G2pSentence& s) {
  std::memset(&s, 0, sizeof s);
  // Has to follow the zeroing of the whole record, which would wipe out the blanks.
  for (auto& tier : s.tiers.tier) std::memset(tier, G2P_BLANK, sizeof tier);
  s.tail = G2P_TIER_SIZE;
  for (int t = 0; t < G2P_MAX_RULE_TIERS; ++t) s.rule_tier[t] = static_cast<uint8_t>(t);
  s.first = 1;
  s.last = 0;
}

int g2p_apply_rules(G2pSentence& s, int set, int16_t start, int16_t& end) {
  const G2pRuleBase& rb = *s.rules;
  if (s.abort) return 0;
  // Room for the two boundaries.
  if (end + 2 >= s.tail) {
    s.abort = 1;
    s.applied = 1;
    end = static_cast<int16_t>(start - 1);
    return 1;
  }
  // Region 1 to 5 moves to 2 to 6, with boundaries at 1 and 7.
  g2p_shift(s, start, end, 1);
  for (int t = 1; t <= rule_tiers(s); ++t) {
    g2p_at(s, rule_buffer(s, t), start) = G2P_BOUNDARY;
    g2p_at(s, rule_buffer(s, t), end + 2) = G2P_BOUNDARY;
  }
  s.marks[start - 1] = 0;
  s.marks[end + 1] = 0;
  Frame f;
  f.lo = start;
  f.hi = end + 2;
  f.census.add(s, f.lo, f.hi, +1);
  // A set called as a step would otherwise leave its tier selection to the rule that called it.
  const uint8_t saved_in = s.in_tier;
  const uint8_t saved_out = s.out_tier;
  s.in_tier = s.out_tier = static_cast<uint8_t>(rule_buffer(s, 1));
  bool any = false;
  // A set number out of range gives first = 0: no rule runs, and the boundaries are merely put in
  // and taken out again.
  const int first = set >= 1 && set < G2P_SET_COUNT ? rb.first[set - 1] : 0;
  const int last = set >= 1 && set < G2P_SET_COUNT ? rb.last[set - 1] : 0;
  for (int r = first; first > 0 && r <= last && !f.stop && !s.abort;) {
    const G2pRule& rule = rb.rule[r - 1];
    const int type = rule_type(rb, rule);
    if (type == G2P_TIER_SELECT) {
      // The selection holds for the rules that follow, until the next selection or the end of the
      // set.
      s.in_tier = static_cast<uint8_t>(rule_buffer(s, rb.blob[rule.offset]));
      s.out_tier = static_cast<uint8_t>(rule_buffer(s, rb.blob[rule.offset + 1]));
      ++r;
      continue;
    }
    if (type >= 1 && type <= 8) {
      bool applied = false;
      if (f.census.has(rule.key1) && f.census.has(rule.key2)) applied = scan_single(s, f, rule, type);
      any = any || applied;
      const bool jumps = type == 3 || type == 4 || type == 7 || type == 8;
      // Rule 10 with a jump of 3 goes on at 14 when it applied, and at 11 when it did not.
      r += 1 + (jumps && applied ? rule.jump : 0);
    } else if (type >= 9 && type <= 16) {
      const bool applied = scan_group(s, f, r, type);
      any = any || applied;
      const bool jumps = type == 11 || type == 12 || type == 15 || type == 16;
      // The members are skipped as well, since the leader's scan has already run them.
      r += 1 + rule.group_size + (jumps && applied ? rule.jump : 0);
    } else {
      ++r;  // type 100, or a type not listed: passed over
    }
  }
  s.in_tier = saved_in;
  s.out_tier = saved_out;
  // Remove the boundaries: the region moves back one position.
  s.marks[f.lo] = static_cast<uint8_t>(std::min(s.marks[f.lo] + s.marks[f.lo - 1], 255));
  // An empty region has no last text position to take the closing boundary's mark, so the mark is
  // dropped.
  if (f.hi - 1 > f.lo) {
    s.marks[f.hi - 2] = static_cast<uint8_t>(std::min(s.marks[f.hi - 2] + s.marks[f.hi - 1], 255));
  }
  s.marks[f.hi - 1] = 0;
  g2p_shift(s, f.lo + 1, f.hi - 1, -1);
  // With boundaries at 1 and 7 the text 2 to 6 returns to 1 to 5, and end is 5.
  end = static_cast<int16_t>(f.hi - 2);
  if (s.abort) {
    end = static_cast<int16_t>(start - 1);
    return 1;
  }
  return any ? 1 : 0;
}

// The length parameter is used as the last position of the text, not as a count; the two agree
// when start is 1.
int g2p_run(G2pSentence& s, const G2pRuleBase& rules, int16_t start, int16_t& length) {
  s.rules = &rules;
  s.tail = G2P_TIER_SIZE;
  s.nesting = 0;
  s.abort = 0;
  std::memset(s.variables, 0, sizeof s.variables);
  for (int t = 0; t < G2P_MAX_RULE_TIERS; ++t) s.rule_tier[t] = static_cast<uint8_t>(t);
  for (int p = start; p <= length; ++p) g2p_at(s, 1, p) = g2p_at(s, 0, p);
  for (int i = 0; i < rules.run_order_count && !s.abort; ++i) {
    // Each set gets the region as the set before it left it.
    int16_t end = length;
    g2p_apply_rules(s, rules.run_order[i], start, end);
    length = end;
  }
  if (s.abort) length = static_cast<int16_t>(start - 1);
  s.first = start;
  s.last = length;
  if (length >= 0 && length < G2P_TIER_SIZE) g2p_at(s, 0, length + 1) = G2P_END;
  return 0;
}
