// The step table of the grapheme-to-phoneme engine: the rule sets that
// rules call as steps, the lexicons, and the special operations (bracket
// normaliser, word lookup with clean-up, filler fill, markup conversion,
// marker step and the tier copies).
#include <cstring>

#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dg2p/g2p_lexicons.h"
#include "lowmarsh/dg2p/g2p_markup.h"

namespace {

// A rule set as a step; steps 9 and 11 report that nothing applied, steps
// 36, 37 and 55 that something did.
template <int N>
uint8_t rule_set_step(G2pSentence& s, int16_t& start, int16_t& end) {
  const int applied = g2p_apply_rules(s, N, start, end);
  if (N == 9 || N == 11) return 0;
  if (N == 36 || N == 37 || N == 55) return 1;
  return static_cast<uint8_t>(applied);
}

template <int N>
uint8_t exception_step(G2pSentence& s, int16_t& start, int16_t& end) {
  return g2p_exception_lookup(N, s, start, end);
}

bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Step 20: inside "[...]" blanks go and ( ) , become 30 31 29.
uint8_t bracket_step(G2pSentence& s, int16_t& start, int16_t& end) {
  // The region is compacted in place. write never runs ahead of p, so a symbol is read before its
  // place is overwritten. Example: "[a, b]" at 1 to 6 becomes "[a", 29, "b]" at 1 to 5, and end
  // drops from 6 to 5.
  uint8_t* t0 = g2p_tier(s, 0);
  int write = start;
  bool inside = false;
  for (int p = start; p <= end; ++p) {
    uint8_t c = t0[p - 1];
    if (c == '[') inside = true;
    if (c == ']') inside = false;
    if (inside && c != '[') {
      if (is_blank(c)) continue;
      if (c == '(') c = G2P_OPEN_IN;
      if (c == ')') c = G2P_CLOSE_IN;
      if (c == ',') c = G2P_COMMA_IN;
    }
    // The other rule tiers and the marks move with the symbol of tier 0; otherwise the columns
    // after a dropped blank would no longer line up.
    for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) g2p_at(s, t, write) = t == 0 ? c : g2p_at(s, t, p);
    s.marks[write - 1] = s.marks[p - 1];
    ++write;
  }
  // Only a dropped blank counts as a change: replaced codes keep the length and give 0.
  const bool changed = write - 1 != end;
  end = static_cast<int16_t>(write - 1);
  return changed ? 1 : 0;
}

// Step 22: tier 2 of the region becomes fillers.
uint8_t filler_step(G2pSentence& s, int16_t& start, int16_t& end) {
  for (int p = start; p <= end; ++p) g2p_at(s, 2, p) = G2P_FILLER;
  return 1;
}

// Step 23: the region of tier 0 through the markup converter, its output
// written in tier 1 first.
uint8_t markup_step(G2pSentence& s, int16_t& start, int16_t& end) {
  const int length = end - start + 1;
  if (length <= 0) return 0;
  uint8_t* t0 = g2p_tier(s, 0);
  uint8_t* t1 = g2p_tier(s, 1);
  uint8_t* t2 = g2p_tier(s, 2);
  // Index end is position end + 1, the symbol just after the region, which longer output would
  // overwrite. At position 1500 nothing follows.
  const uint8_t keep0 = end < G2P_TIER_SIZE ? t0[end] : 0;
  const uint8_t keep2 = end < G2P_TIER_SIZE ? t2[end] : 0;
  char input[G2P_TIER_SIZE + 1];
  std::memcpy(input, t0 + start - 1, static_cast<size_t>(length));
  input[length] = '\0';
  // Twice the input, at most 1024: 300 symbols give 600, 513 give 1024.
  const int limit = length > 512 ? 1024 : 2 * length;
  char output[1025] = {};
  const int used = markup_convert(output, limit, input);
  const int written = static_cast<int>(std::strlen(output));
  // The output counts only when the converter consumed the whole region and the last written
  // position stays below tail - 1. With tail at its rest value 1500 that is 1498 at most, which
  // leaves room for the symbol after it.
  const bool taken = used >= length && start + written - 1 < s.tail - 1;
  if (taken) {
    for (int i = 0; i < written; ++i) {
      g2p_at(s, 0, start + i) = static_cast<uint8_t>(output[i]);
      g2p_at(s, 1, start + i) = static_cast<uint8_t>(output[i]);
    }
    end = static_cast<int16_t>(start + written - 1);
  }
  // end may have moved, so the saved symbols go directly after the new end. If nothing was taken,
  // tiers 0 and 2 get their own symbols back, while tier 1 gets a blank all the same.
  if (end < G2P_TIER_SIZE) {
    t0[end] = keep0;
    t2[end] = keep2;
    t1[end] = G2P_BLANK;
  }
  return taken ? 1 : 0;
}

// Steps 53 and 60: tier copies over the region.
uint8_t copy_3_to_0(G2pSentence& s, int16_t& start, int16_t& end) {
  for (int p = start; p <= end; ++p) g2p_at(s, 0, p) = g2p_at(s, 3, p);
  return 1;
}
uint8_t copy_0_to_1(G2pSentence& s, int16_t& start, int16_t& end) {
  for (int p = start; p <= end; ++p) g2p_at(s, 1, p) = g2p_at(s, 0, p);
  return 1;
}

// Step 52: the marked symbol after the at sign of tier 2 is put at the
// place the scan reaches.
uint8_t marker_step(G2pSentence& s, int16_t& start, int16_t& end) {
  auto at2 = [&](int p) { return g2p_at(s, 2, p); };
  auto skip = [&](int p) {
    while (p <= end && at2(p) == G2P_FILLER) ++p;
    return p;
  };
  int p = start;
  while (p <= end && at2(p) != 17) ++p;
  if (p > end) p = start;
  while (p <= end && at2(p) != '@') ++p;
  if (p > end) return 1;
  const int marked_at = skip(p + 1);
  if (marked_at > end) return 1;
  const uint8_t marked = at2(marked_at);
  // The position right after the marked symbol is passed over whatever it holds, then blanks and
  // fillers.
  p = marked_at + 2;
  while (p <= end && (at2(p) == G2P_BLANK || at2(p) == G2P_FILLER)) ++p;
  if (p > end) return 1;
  if (marked != '@') {
    if (at2(p) == 'H') {
      // Looks for H, two symbols, '/' and the marked symbol again, ignoring fillers between them.
      // In "@E Hab/E" the H is at 4, '/' at 7 and the second E at 8, so rule set 54 runs from 4.
      // skip may return a position past end, hence the tests before reading.
      int q = skip(p + 1);
      q = skip(q + 1);
      q = skip(q + 1);
      if (q <= end && at2(q) == '/' && skip(q + 1) <= end && at2(skip(q + 1)) == marked) {
        int16_t from = static_cast<int16_t>(p);
        g2p_apply_rules(s, 54, from, end);
        return 1;
      }
    }
    // The marked symbol replaces what the scan reached and fillers cover the rest up to end, which
    // keeps the length: "@E abc" becomes "@E E~~".
    g2p_at(s, 2, p) = marked;
    for (int q = p + 1; q <= end; ++q) g2p_at(s, 2, q) = G2P_FILLER;
    return 1;
  }
  if (at2(p) == 'H') {
    // After a second at sign the text comes from tier 3, up to the next '&' or blank there. If
    // that is already at p, the copied region is empty.
    int q = p;
    while (q <= end && g2p_at(s, 3, q) != '&' && g2p_at(s, 3, q) != G2P_BLANK) ++q;
    int16_t from = static_cast<int16_t>(p);
    int16_t to = static_cast<int16_t>(q - 1);
    copy_3_to_0(s, from, to);
  }
  return 1;
}

}  // namespace

// The index is the step number and the template arguments repeat it, so an entry added or removed
// in the middle would shift all later steps.
const G2pStepFn g2p_standard_steps[G2P_STEP_COUNT] = {
    nullptr,
    nullptr,
    nullptr,
    rule_set_step<3>,
    rule_set_step<4>,
    rule_set_step<5>,
    rule_set_step<6>,
    rule_set_step<7>,
    rule_set_step<8>,
    rule_set_step<9>,
    rule_set_step<10>,
    rule_set_step<11>,
    rule_set_step<12>,
    rule_set_step<13>,
    rule_set_step<14>,
    rule_set_step<15>,
    exception_step<16>,
    exception_step<17>,
    exception_step<18>,
    exception_step<19>,
    bracket_step,
    g2p_word_lookup,
    filler_step,
    markup_step,
    rule_set_step<24>,
    rule_set_step<25>,
    rule_set_step<26>,
    rule_set_step<27>,
    rule_set_step<28>,
    rule_set_step<29>,
    exception_step<30>,
    exception_step<31>,
    g2p_compound_split,
    rule_set_step<33>,
    exception_step<34>,
    rule_set_step<35>,
    rule_set_step<36>,
    rule_set_step<37>,
    rule_set_step<38>,
    rule_set_step<39>,
    rule_set_step<40>,
    rule_set_step<41>,
    rule_set_step<42>,
    rule_set_step<43>,
    rule_set_step<44>,
    rule_set_step<45>,
    rule_set_step<46>,
    rule_set_step<47>,
    rule_set_step<48>,
    rule_set_step<49>,
    rule_set_step<50>,
    rule_set_step<51>,
    marker_step,
    copy_3_to_0,
    rule_set_step<54>,
    rule_set_step<55>,
    rule_set_step<56>,
    rule_set_step<57>,
    rule_set_step<58>,
    rule_set_step<59>,
    copy_0_to_1,
    exception_step<61>,
    rule_set_step<62>,
};
