// The pattern matcher of the grapheme-to-phoneme engine (see
// g2p_matcher.h).
#include "lowmarsh/dg2p/g2p_matcher.h"

#include <algorithm>

#include "lowmarsh/dg2p/g2p_rule_base.h"

namespace {

// A continuation: called with the position after a sequence, the input
// tier then and the bytecode position of the sequence's terminator.
class Cont {
 public:
  // Keeps only the address of the callable, which must therefore outlive every call made through
  // it. The non-const reference refuses a lambda written in place, so callers hold theirs in named
  // locals. A Cont must not be stored beyond the call it was passed to.
  template <class F>
  Cont(F& f) : m_obj(&f), m_call([](void* o, int pos, int tier, int pc) { return (*static_cast<F*>(o))(pos, tier, pc); }) {}
  bool operator()(int pos, int tier, int pc) const { return m_call(m_obj, pos, tier, pc); }

 private:
  void* m_obj;
  bool (*m_call)(void*, int, int, int);
};

// A backtracking matcher in which each choice runs the whole rest of the rule through its
// continuation, so a true result means that everything after it matched too. When the rest fails,
// control returns to the latest choice, which tries its next possibility. Positions count from 1,
// and lo and hi are both included. The last symbol tested, the variables and the choice stack live
// in the sentence and change while matching.
class Matcher {
 public:
  // s.rules must be set, as it is dereferenced here. The sentence and its rule base are only
  // referenced and have to outlive the matcher.
  Matcher(G2pSentence& s, int lo, int hi) : m_s(s), m_rb(*s.rules), m_blob(m_rb.blob), m_lo(lo), m_hi(hi) {}

  // Matches the sequence at pc in direction dir from pos; at its
  // terminator calls k.
  bool seq(int pc, int pos, int tier, int dir, bool in_counted, Cont k) {
    while (true) {
      if (pc < 0 || pc >= m_rb.blob_size) return false;
      const uint8_t op = m_blob[pc];
      switch (op) {
        case G2P_OP_END:
          return k(pos, tier, pc);
        case G2P_OP_OPTIONAL:
          // Operand 0 marks the closer, so the body has ended; k was set up by optional() and
          // resumes behind the block.
          if (m_blob[pc + 1] == 0) return k(pos, tier, pc);
          return optional(pc, pos, tier, dir, in_counted, k);
        case G2P_OP_ALTERNATIVES:
          // "246 1" opens a list; "246 n" (n > 1) and "246 0" end an
          // alternative.
          if (m_blob[pc + 1] == 1) return alternatives_at(pc, pos, tier, dir, in_counted, k);
          return k(pos, tier, pc);
        case G2P_OP_REPEAT:
          if (m_blob[pc + 1] == 0) return k(pos, tier, pc);
          return repeat(pc, pos, tier, dir, in_counted, k);
        case G2P_OP_GROUP:
          // Opener and closer of a counted group are the same code, and only in_counted tells them
          // apart. Counted groups therefore cannot nest.
          if (in_counted) return k(pos, tier, pc);
          return counted_group(pc, pos, tier, dir, k);
        case G2P_OP_TIER:
        case G2P_OP_TIER2:
          // The operand counts tiers from 1 and is clamped to those the rule base has: with three
          // tiers, 5 selects the third and 0 the first. The position stays the same, only the tier
          // read changes.
          tier = m_s.rule_tier[std::clamp<int>(m_blob[pc + 1], 1, std::clamp<int>(m_s.rules->tier_count, 1, G2P_MAX_RULE_TIERS)) - 1];
          pc += 2;
          continue;
        case G2P_OP_TIER_BACK:
        case G2P_OP_TIER_BACK2:
          tier = m_s.in_tier;
          ++pc;
          continue;
        case G2P_OP_TO_END:
          // Lands on the last position inside the range, not past it, so the next element still
          // tests the symbol there.
          pos = dir > 0 ? m_hi : m_lo;
          ++pc;
          continue;
        case G2P_OP_FILLERS:
          pos = skip_fillers(pos, tier, dir);
          if (inside(pos)) m_s.symbol = at(tier, pos);
          ++pc;
          continue;
        case G2P_OP_COUNTED: {
          const int min = m_blob[pc + 1];
          const int max = m_blob[pc + 2] == 220 ? 2200 : m_blob[pc + 2];
          int n = 0;
          int p = pos;
          while (n < max) {
            // single() moves its position past fillers even when the test fails, so it works on a
            // copy and p stays behind the last symbol that matched.
            int next = p;
            uint8_t bound_var = 0;
            if (!single(m_blob[pc + 3], m_blob[pc + 4], next, tier, dir, &bound_var)) break;
            p = next;
            ++n;
          }
          // Nothing is given back later: with a maximum of 3 and four matching symbols, three are
          // taken and a failure further on does not retry with two.
          if (n < min) return false;
          pos = p;
          pc += 5;
          continue;
        }
        default: {
          uint8_t bound_var = 0;
          const uint8_t operand = op >= 233 ? m_blob[pc + 1] : 0;
          int next = pos;
          if (!single(op, operand, next, tier, dir, &bound_var)) return false;
          const int after = pc + (op >= 233 ? 2 : 1);
          // Recursing instead of looping brings control back here after the rest has run, which is
          // what allows the variable to be released.
          if (bound_var != 0) {
            // A binding made here is undone when what follows fails.
            if (seq(after, next, tier, dir, in_counted, k)) return true;
            m_s.variables[bound_var] = 0;
            return false;
          }
          pos = next;
          pc = after;
          continue;
        }
      }
    }
  }

  bool alternatives_at(int pc, int pos, int tier, int dir, bool in_counted, Cont k) {
    // pc holds "246 n" with n != 0: the list's first alternative.
    const int end = list_end(pc);
    // The entry stays pushed while the rest of the rule runs, so depth counts the choices open
    // along the whole path, not just nested ones. A choice beyond G2P_STACK_SIZE fails.
    if (end < 0 || !push(G2P_OP_ALTERNATIVES)) return false;
    bool ok = false;
    // In "246 1 A 246 2 B 246 0 C" this tries A then C, and if that fails B then C. The rest is
    // matched anew for each alternative, so a later failure can still move on to the next one.
    for (int at = pc; !ok && at < end;) {
      auto rest = [&](int p2, int t2, int) { return seq(end + 2, p2, t2, dir, in_counted, k); };
      ok = seq(at + 2, pos, tier, dir, in_counted, Cont(rest));
      at = next_alternative(at);
      if (at < 0) break;
    }
    pop();
    return ok;
  }

  int depth = 0;

 private:
  bool inside(int pos) const { return pos >= m_lo && pos <= m_hi; }
  uint8_t at(int tier, int pos) const { return m_s.tiers.tier[tier][pos - 1]; }

  int skip_fillers(int pos, int tier, int dir) const {
    while (inside(pos) && at(tier, pos) == G2P_FILLER) pos += dir;
    return pos;
  }

  bool in_class(const uint8_t* table, int rows, int klass, uint8_t symbol) const {
    // Table columns start at G2P_BOUNDARY. Lower symbols and unknown classes belong to nothing, so
    // the negated class tests succeed for them.
    if (symbol < G2P_BOUNDARY || klass >= rows) return false;
    return table[klass * G2P_CLASS_COLUMNS + (symbol - G2P_BOUNDARY)] != 0;
  }

  // One single-symbol test at pos (moved past the symbol on success).
  bool single(uint8_t op, uint8_t operand, int& pos, int tier, int dir, uint8_t* bound_var) {
    // Fillers are invisible to every test except one for the filler itself.
    if (op != G2P_FILLER) pos = skip_fillers(pos, tier, dir);
    if (!inside(pos)) return false;
    const uint8_t c = at(tier, pos);
    m_s.symbol = c;
    bool ok = false;
    // Codes below 233 are literal symbols and take no operand. Operators fail on a boundary, the
    // negated ones included, so "is not x" cannot match one.
    if (op < 233) {
      ok = c == op;
    } else if (c == G2P_BOUNDARY) {
      ok = false;
    } else {
      switch (op) {
        case G2P_OP_IS: ok = c == operand; break;
        case G2P_OP_IS_NOT: ok = c != operand; break;
        case G2P_OP_IN_A: ok = in_class(m_rb.class_a, m_rb.class_a_rows, operand, c); break;
        case G2P_OP_NOT_A: ok = !in_class(m_rb.class_a, m_rb.class_a_rows, operand, c); break;
        case G2P_OP_IN_B: ok = in_class(m_rb.class_b, m_rb.class_b_rows, operand, c); break;
        case G2P_OP_NOT_B: ok = !in_class(m_rb.class_b, m_rb.class_b_rows, operand, c); break;
        case G2P_OP_VALUE_CLASS:
          ok = operand < m_rb.class_a_rows && m_rb.class_a[operand * G2P_CLASS_COLUMNS + (c - G2P_BOUNDARY)] == 1;
          if (ok) m_s.value_column = m_rb.value_columns[operand * G2P_CLASS_COLUMNS + (c - G2P_BOUNDARY)];
          break;
        case G2P_OP_DIFFERS_VAR:
          // An unbound variable holds 0 and counts as different from any symbol.
          ok = operand > G2P_VARIABLE_COUNT || m_s.variables[operand] == 0 || m_s.variables[operand] != c;
          break;
        case G2P_OP_VARIABLE: {
          if (operand == 0 || operand > G2P_VARIABLE_COUNT) break;
          // Once bound, a variable matches only the same symbol again. bound_var stays 0 here, so
          // a failure later does not release a binding made earlier.
          if (m_s.variables[operand] != 0) {
            ok = m_s.variables[operand] == c;
            break;
          }
          // The first use binds the symbol if the declared class admits it. A number beyond the
          // declared variables gets kind 0, which accepts any symbol.
          const G2pVariable v = operand <= m_rb.variable_count ? m_rb.variables[operand - 1] : G2pVariable{0, 0};
          if (v.kind == 4) {
            ok = in_class(m_rb.class_b, m_rb.class_b_rows, v.klass, c);
          } else if (v.kind == 5) {
            ok = in_class(m_rb.class_a, m_rb.class_a_rows, v.klass, c);
          } else {
            ok = true;
          }
          if (ok) {
            m_s.variables[operand] = c;
            m_s.bound = 1;
            *bound_var = operand;
          }
          break;
        }
        default: ok = false; break;
      }
    }
    if (ok) pos += dir;
    return ok;
  }

  bool push(uint8_t op) {
    if (depth >= G2P_STACK_SIZE) return false;
    G2pChoice& c = m_s.stack[depth];
    c.op = op;
    ++depth;
    m_s.stack_depth = static_cast<int16_t>(depth);
    return true;
  }
  void pop() {
    --depth;
    m_s.stack_depth = static_cast<int16_t>(depth);
  }

  // "245 n block 245 0": first without the block, then with it.
  bool optional(int pc, int pos, int tier, int dir, bool in_counted, Cont k) {
    const int close = block_end(pc + 2, G2P_OP_OPTIONAL);
    if (close < 0 || !push(G2P_OP_OPTIONAL)) return false;
    bool ok = seq(close + 2, pos, tier, dir, in_counted, k);
    if (!ok) {
      // The body ends at the closer, and this continuation carries on behind it, at the same place
      // as the try without the block.
      auto rest = [&](int p2, int t2, int) { return seq(close + 2, p2, t2, dir, in_counted, k); };
      ok = seq(pc + 2, pos, tier, dir, in_counted, Cont(rest));
    }
    pop();
    return ok;
  }

  // "247 count group 247 0": the most repetitions first.
  bool repeat(int pc, int pos, int tier, int dir, bool in_counted, Cont k) {
    const int close = block_end(pc + 2, G2P_OP_REPEAT);
    if (close < 0 || !push(G2P_OP_REPEAT)) return false;
    const bool ok = repeat_from(pc + 2, close, m_blob[pc + 1], pos, tier, dir, in_counted, k);
    pop();
    return ok;
  }
  bool repeat_from(int body, int close, int left, int pos, int tier, int dir, bool in_counted, Cont k) {
    if (left > 0) {
      // A repetition that moved nowhere is refused, so a body that can match nothing does not use
      // up the count.
      auto again = [&](int p2, int t2, int) {
        return p2 != pos && repeat_from(body, close, left - 1, p2, t2, dir, in_counted, k);
      };
      // With a count of 2 this tries the rest after two repetitions, then after one, and the line
      // below finally after none. The body's own choices are reopened on the way.
      if (seq(body, pos, tier, dir, in_counted, Cont(again))) return true;
    }
    return seq(close + 2, pos, tier, dir, in_counted, k);
  }

  // "244 min max group 244": as many as match, without backtracking.
  bool counted_group(int pc, int pos, int tier, int dir, Cont k) {
    const int min = m_blob[pc + 1];
    const int max = m_blob[pc + 2] == 220 ? 2200 : m_blob[pc + 2];
    const int body = pc + 3;
    int close = -1;
    for (int at = body; at >= 0 && at < m_rb.blob_size; at = g2p_skip_element(m_blob, m_rb.blob_size, at)) {
      if (m_blob[at] == G2P_OP_GROUP) {
        close = at;
        break;
      }
    }
    if (close < 0) return false;
    int n = 0;
    while (n < max) {
      int reached = -1;
      int reached_tier = tier;
      // Accepting at once settles for the first way the body matches; what follows the group
      // cannot reopen it.
      auto take = [&](int p2, int t2, int) {
        reached = p2;
        reached_tier = t2;
        return true;
      };
      // Passing true for in_counted makes the next group code end the body. An empty pass stops
      // the loop and is not counted towards min.
      if (!seq(body, pos, tier, dir, true, Cont(take)) || reached == pos) break;
      pos = reached;
      tier = reached_tier;
      ++n;
    }
    if (n < min) return false;
    // The closer is a single byte, hence + 1 where the "op 0" closers need + 2.
    return seq(close + 1, pos, tier, dir, false, k);
  }

  // The "op 0" that closes the block whose body starts at pc (blocks of
  // the same operator nest).
  int block_end(int pc, uint8_t op) const {
    int depth = 0;
    for (int at = pc; at >= 0 && at + 1 < m_rb.blob_size; at = g2p_skip_element(m_blob, m_rb.blob_size, at)) {
      if (m_blob[at] == G2P_OP_END) return -1;
      if (m_blob[at] != op) continue;
      // A nonzero operand opens an inner block, except in a list, where numbers above 1 only
      // separate alternatives and must not deepen the nesting.
      if (m_blob[at + 1] != 0) {
        if (op != G2P_OP_ALTERNATIVES || m_blob[at + 1] == 1) ++depth;
        continue;
      }
      if (depth == 0) return at;
      --depth;
    }
    return -1;
  }
  // The next "246 n" of a list after the alternative at pc, or -1 at its end.
  int next_alternative(int pc) const {
    int depth = 0;
    for (int at = pc + 2; at >= 0 && at + 1 < m_rb.blob_size; at = g2p_skip_element(m_blob, m_rb.blob_size, at)) {
      if (m_blob[at] == G2P_OP_END) return -1;
      if (m_blob[at] != G2P_OP_ALTERNATIVES) continue;
      const uint8_t n = m_blob[at + 1];
      // Inner lists raise and lower depth, so their separators are passed over.
      if (n == 1) {
        ++depth;
      } else if (n == 0) {
        if (depth == 0) return -1;
        --depth;
      } else if (depth == 0) {
        return at;
      }
    }
    return -1;
  }
  int list_end(int pc) const { return block_end(pc + 2, G2P_OP_ALTERNATIVES); }

  G2pSentence& m_s;
  const G2pRuleBase& m_rb;
  const uint8_t* m_blob;
  int m_lo;
  int m_hi;
};

}  // namespace

// Gives the position after one element without matching it. The lengths have to agree with the
// steps in Matcher::seq, or block searches would take operand bytes for operators.
int g2p_skip_element(const uint8_t* blob, int size, int pc) {
  if (pc < 0 || pc >= size) return -1;
  const uint8_t op = blob[pc];
  int next = pc + 1;
  switch (op) {
    case G2P_OP_TO_END:
    case G2P_OP_FILLERS:
    case G2P_OP_TIER_BACK:
    case G2P_OP_TIER_BACK2:
    case G2P_OP_END:
    case G2P_OP_KEEP_LENGTH:
      next = pc + 1;
      break;
    case G2P_OP_COUNTED: next = pc + 5; break;
    case G2P_OP_GROUP: next = pc + 3; break;  // an opener; its closer is read as one byte by the caller
    default: next = op >= 233 ? pc + 2 : pc + 1; break;
  }
  // next may equal size, which is the end of the blob and not an element; callers check for that
  // before reading.
  return next <= size ? next : -1;
}

// A rule is stored as focus, left context, right context and replacement, the first three each
// closed by an end code. They are matched in that order as nested continuations, so a failing
// right context reopens choices in the left context and then in the focus. Each part starts again
// on the input tier. Variables are not cleared here, so bindings present on entry take part.
bool g2p_match_rule(G2pSentence& s, int pc, int start, int pattern_at, int lo, int hi, G2pMatch* match) {
  Matcher m(s, lo, hi);
  const int tier = s.in_tier;
  auto after_right = [&](int, int, int right_end) {
    match->replacement = right_end + 1;
    return true;
  };
  int focus_end = start - 1;
  auto after_left = [&](int, int, int left_end) {
    return m.seq(left_end + 1, focus_end + 1, tier, +1, false, Cont(after_right));
  };
  auto after_focus = [&](int pos, int, int focus_close) {
    // With start 4 and a focus of two symbols pos is 6, so focus_end is 5, the right context
    // starts at 6 and the left one at 3. Each retry of the focus overwrites the value, leaving
    // that of the successful path.
    focus_end = pos - 1;
    // Direction -1 reads away from the focus, so the left context's first element tests the symbol
    // nearest to it.
    return m.seq(focus_close + 1, start - 1, tier, -1, false, Cont(after_left));
  };
  const bool ok = m.seq(pc, pattern_at, tier, +1, false, Cont(after_focus));
  // An empty focus is reported as start - 1, and the result never lies before that.
  if (ok) match->focus_end = std::max(focus_end, start - 1);
  return ok;
}
