// The Dutch prosodic rule pass (see dvf_rule_pass.h).
#include "lowmarsh/dvf/dvf_rule_pass.h"

#include <algorithm>
#include <cstring>

namespace {

// Rewrites the tiers of a sentence with the numbered rule sets and collects the durations and
// pitch points written as markup in the text. dvf_rule_pass resets the state and runs the chain,
// in which the stress codes are set between two rule sets. The step functions receive just the
// sentence; those that need the durations, counts and points reach the DvfRulePass around it.
// Positions count from 1, while the arrays of the pass start at 0, hence the many subtractions of
// 1.
constexpr int kMaxMarkupMs = 2700;
constexpr uint8_t kSegmentEnd = 0x1D;
constexpr uint8_t kPointsOpen = 0x1E;
constexpr uint8_t kPointsClose = 0x1F;
constexpr uint8_t kGroupClose = ']';
// The phoneme a markup group belongs to stands this many positions before
// its opening bracket (the rules put two fillers between them; the
// intonation symbol of the group lands on the second).
constexpr int kPhonemeBefore = 3;

// Valid only for the sentence that is the first member of a DvfRulePass; with any other sentence
// the result would refer to foreign memory.
DvfRulePass& pass_of(G2pSentence& s) { return reinterpret_cast<DvfRulePass&>(s); }

// Gives 0 outside the tier, which the parsing loops take as an end.
uint8_t at(G2pSentence& s, int tier, int p) { return p >= 1 && p <= G2P_TIER_SIZE ? g2p_at(s, tier, p) : 0; }

// The converter's point brackets count as the rule pass's separators.
uint8_t separator(uint8_t c) {
  if (c == '(') return kPointsOpen;
  if (c == ',') return kSegmentEnd;
  if (c == ')') return kPointsClose;
  return c;
}

// A signed number from p up to (not including) a stop symbol or the
// limit: a leading digit starts it, any other first character is skipped
// ('-' negates); later non-digits are passed over.
int signed_number(G2pSentence& s, int& p, int limit, uint8_t stop) {
  bool negative = false;
  int value = 0;
  bool first = true;
  for (; p <= limit; ++p) {
    const uint8_t c = separator(at(s, 0, p));
    if (c == stop || c == kGroupClose || c == 0) break;
    if (first && !(c >= '0' && c <= '9')) {
      negative = negative || c == '-';
      first = false;
      continue;
    }
    first = false;
    // The cap keeps a long row of digits from overflowing the int.
    if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), 100000);
  }
  return negative ? -value : value;
}

// The end goes by reference, so a set that changes the number of positions can move it for the
// caller.
uint8_t run_set(G2pSentence& s, int set, int16_t start, int16_t& end) {
  return static_cast<uint8_t>(g2p_apply_rules(s, set, start, end));
}

uint8_t step4(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 4, a, b); }
uint8_t step5(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 5, a, b); }
uint8_t step8(G2pSentence& s, int16_t& a, int16_t& b) {
  run_set(s, 8, a, b);
  // Reports 1 whatever the rule set returned, unlike the other sets.
  return 1;
}
uint8_t step9(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 9, a, b); }
uint8_t step10(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 10, a, b); }
uint8_t step11(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 11, a, b); }
uint8_t step12(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 12, a, b); }
uint8_t step13(G2pSentence& s, int16_t& a, int16_t& b) { return run_set(s, 13, a, b); }

// Step 6: the last tier-2 code spread over the focus.
uint8_t spread_tier2(G2pSentence& s, int16_t& start, int16_t& end) {
  // The first loop carries each code forward over the fillers, and the second overwrites
  // everything before the last code with it. From filler, A, filler, B, filler all five become B.
  // Without any code last_at stays -1 and the fillers remain.
  uint8_t last = G2P_FILLER;
  int last_at = -1;
  for (int p = start; p <= end; ++p) {
    uint8_t& c = g2p_at(s, 2, p);
    if (c == G2P_FILLER) {
      if (last != G2P_FILLER) c = last;
    } else {
      last = c;
      last_at = p;
    }
  }
  for (int p = start; p < last_at; ++p) g2p_at(s, 2, p) = last;
  return 1;
}

// Step 7: tier 4 filled with fillers over the focus.
uint8_t fill_tier4(G2pSentence& s, int16_t& start, int16_t& end) {
  for (int p = start; p <= end; ++p) g2p_at(s, 4, p) = G2P_FILLER;
  return 1;
}

}  // namespace

// Indexed by step number: 3 is the markup group, 6 and 7 are the two local steps, and the others
// run the rule set of their own number.
const G2pStepFn dvf_steps[G2P_STEP_COUNT] = {
    nullptr, nullptr, nullptr, dvf_markup_group, step4, step5, spread_tier2, fill_tier4, step8, step9, step10,
    step11,  step12,  step13};

// Moves the durations and counts of positions from..to along with their phonemes. With from 5, to
// 9 and delta 2, entries 4 to 8 go to 6 to 10, and 4 and 5 are zeroed so that new positions do not
// inherit old values. The ranges can overlap, hence memmove.
void dvf_rule_shift(G2pSentence& s, int from, int to, int delta) {
  DvfRulePass& pass = pass_of(s);
  const size_t n = static_cast<size_t>(to - from + 1);
  std::memmove(pass.durations + from - 1 + delta, pass.durations + from - 1, n * sizeof(int16_t));
  std::memmove(pass.counts + from - 1 + delta, pass.counts + from - 1, n);
  if (delta > 0) {
    std::fill(pass.durations + from - 1, pass.durations + from - 1 + std::min<int>(delta, static_cast<int>(n)), 0);
    std::fill(pass.counts + from - 1, pass.counts + from - 1 + std::min<int>(delta, static_cast<int>(n)), 0);
  }
}

// A stress mark sets the code for itself and the positions after it until a hyphen or blank. For
// 'ta-n the codes are P, P, P, blank, blank.
uint8_t dvf_stress_codes(G2pSentence& s, int16_t& start, int16_t& end) {
  uint8_t current = G2P_BLANK;
  for (int p = start; p <= end; ++p) {
    const uint8_t c = g2p_at(s, 0, p);
    if (c == '\'') current = 'P';
    else if (c == '`') current = 'S';
    else if (c == '"') current = 'Z';
    else if (c == '-' || c == G2P_BLANK) current = G2P_BLANK;
    uint8_t& code = g2p_at(s, 2, p);
    // A '.' stays as it is, but a stress mark at that position has already taken effect for those
    // that follow.
    if (code == '.') continue;
    code = std::strchr("CDScdgp", code) != nullptr && code != 0 ? 'F' : current;
  }
  return 1;
}

// Parses one bracket group, with start on the opening bracket. From [80(10,120)] the phoneme three
// positions earlier gets 80 ms and a point of value 120 at 10 ms. Both the brackets and commas of
// the text and the control codes are accepted.
uint8_t dvf_markup_group(G2pSentence& s, int16_t& start, int16_t& end) {
  DvfRulePass& pass = pass_of(s);
  const int phoneme = start - kPhonemeBefore;
  int p = start + 1;
  while (p <= end && at(s, 0, p) != kGroupClose && at(s, 0, p) != 0) {
    const uint8_t first = separator(at(s, 0, p));
    if (first == kPointsOpen || first == 'i') {
      if (first == 'i') ++p;
      if (separator(at(s, 0, p)) != kPointsOpen) {
        // An 'i' without a point bracket introduces an intonation symbol, which goes to tier 4
        // just before the group.
        if (start - 1 >= 1) g2p_at(s, 4, start - 1) = at(s, 0, p);
        ++p;
      } else {
        ++p;
        const int time = signed_number(s, p, end, kSegmentEnd);
        if (separator(at(s, 0, p)) == kSegmentEnd) ++p;
        int value = signed_number(s, p, end, kPointsClose);
        if (separator(at(s, 0, p)) == kPointsClose) ++p;
        if (value <= 0) value = 1;
        // The count goes up only for a point that was stored, because the points lie in one list
        // and the counts tell which position they belong to. Points beyond the room are dropped.
        if (pass.used < pass.room && pass.used < DVF_POINT_ROOM) {
          pass.points[pass.used++] = DvfPoint{static_cast<int16_t>(value), static_cast<int16_t>(time)};
          if (phoneme >= 1 && pass.counts[phoneme - 1] < 255) ++pass.counts[phoneme - 1];
        }
      }
    } else {
      int q = p;
      int duration = 0;
      // A duration segment ends at 0x1D, ']' or 0x1E.
      bool negative = false;
      bool first_char = true;
      for (; q <= end; ++q) {
        const uint8_t c = separator(at(s, 0, q));
        if (c == kSegmentEnd || c == kGroupClose || c == kPointsOpen || c == 0) break;
        if (first_char && !(c >= '0' && c <= '9')) negative = negative || c == '-';
        else if (c >= '0' && c <= '9') duration = std::min(duration * 10 + (c - '0'), 100000);
        first_char = false;
      }
      p = q;
      if (negative) duration = -duration;
      // An empty segment stores 0, and 5000 is stored as 2700.
      if (phoneme >= 1) pass.durations[phoneme - 1] = static_cast<int16_t>(std::clamp(duration, -kMaxMarkupMs, kMaxMarkupMs));
    }
    // Also what moves the loop on after an empty segment, where p has not advanced.
    if (separator(at(s, 0, p)) == kSegmentEnd) ++p;
  }
  // Puts the end before the start, so the focus is empty after the group.
  end = static_cast<int16_t>(start - 1);
  return 1;
}

void dvf_rule_reset(DvfRulePass& pass, const G2pRuleBase& rules) {
  G2pSentence& s = pass.s;
  // Only the address is kept, so the rule base must outlive the use of the pass.
  s.rules = &rules;
  s.tail = G2P_TIER_SIZE;
  s.nesting = 0;
  s.abort = 0;
  std::memset(s.variables, 0, sizeof s.variables);
  // Maps each rule tier to the tier of the same number.
  for (int t = 0; t <= G2P_RULE_TIER_COUNT; ++t) s.rule_tier[t] = static_cast<uint8_t>(t);
}

// Each rule set may move the end, and the next step works up to the new one. The order matters:
// the stress codes are derived from the text as sets 13 and 4 leave it and are in place when set 5
// runs.
int dvf_rule_chain(DvfRulePass& pass, int16_t start, int16_t& end) {
  G2pSentence& s = pass.s;
  g2p_apply_rules(s, 13, start, end);
  g2p_apply_rules(s, 4, start, end);
  dvf_stress_codes(s, start, end);
  g2p_apply_rules(s, 5, start, end);
  // Done last, so the rule sets still see blanks and hyphens as different symbols.
  for (int p = start; p <= end; ++p)
    if (g2p_at(s, 0, p) == G2P_BLANK) g2p_at(s, 0, p) = '-';
  return 1;
}

int dvf_rule_pass(DvfRulePass& pass, int16_t& length, const G2pRuleBase& rules) {
  dvf_rule_reset(pass, rules);
  // Both are set before the chain, as a markup group met in it appends to the points. The
  // durations and counts are not cleared here, so a pass should start out fresh.
  pass.used = 0;
  pass.room = DVF_POINT_ROOM;
  int16_t end = std::min<int16_t>(length, G2P_TIER_SIZE - 3);
  dvf_rule_chain(pass, 1, end);
  // An abort shows only as length 0, since the return value is 0 either way; dvf_sentence then
  // reports DVF_SHORT_TEXT.
  if (pass.s.abort) end = 0;
  length = std::max<int16_t>(end, 0);
  if (length < G2P_TIER_SIZE) g2p_at(pass.s, 0, length + 1) = G2P_END;
  return 0;
}
