// The strengths of the breath-group ends: each group's segmentation value
// turned into the kind, code and sub-mark of its end, read by the output
// and the prosody realisation; the sentence's accent group and the
// final-21 flag of a yes-no question.
#include "seilune/file2sp/f2s_breath.h"
#include "seilune/file2sp/f2s_marks.h"

namespace {

// Turns the segmentation values of the breath groups into end marks, in place. The walk goes by
// stretches: groups whose code is above T, then the group that ends them, either a pause group at
// or below T or the sentence's last group. A pause group is marked first, then settle marks the
// run-on groups before it from right to left. A sentence without a pause may have a group lowered
// by demote and be walked again. Since code(g) holds the segmentation value until a final code
// overwrites it, the order of these steps matters.
class Strengths {
 public:
  Strengths(F2sContext* context, bool questionMode, int s2, bool continuation, bool final21)
      : m_c(context),
        m_question(questionMode),
        m_s2(s2),
        m_continuation(continuation),
        m_final21(final21),
        m_setN(f2s_full_typography(context->task->engine) == 0) {}

  void walk();
  bool final21() const { return m_final21; }
  int accent() const { return m_accent; }

 private:
  static constexpr int T = F2S_GROUP_THRESHOLD;

  // Sets numbered as in table set a: 42-54 are 9 less in table set n,
  // 59-65 5 less.
  bool in(int code, int set) const {
    if (m_setN && set >= 42 && set <= 54) set -= 9;
    if (m_setN && set >= 59 && set <= 65) set -= 5;
    return InSet(m_c, code, set);
  }
  GroupMark& mark(int g) { return m_c->groupMarks[g]; }
  // A group end no rule names: the sentence's end in the last group of a
  // sentence that does not go on, a weak boundary anywhere else.
  void PlainEnd(GroupMark& m, int g) {
    const bool sentenceEnd = g == last() && !m_continuation;
    m.kind = sentenceEnd ? '+' : '-';
    m.code = sentenceEnd ? 7 : 8;
  }
  int& code(int g) { return m_c->groupMarks[g].code; }
  int last() const { return m_c->groupLast; }
  bool statement() const { return !m_question && !m_continuation; }
  bool s2Short() const { return m_s2 >= 1 && m_s2 <= 11; }
  int groupOnly(int g) const { return SyllablesBetween(m_c->breathGroups[g].first, m_c->breathGroups[g].last, m_c); }
  // 2, 58, 59 or 60 for a value in set 62, 63, 64 or 65; else the value.
  int mapped(int v) const {
    if (in(v, 62)) return 2;
    if (in(v, 63)) return 58;
    if (in(v, 64)) return 59;
    if (in(v, 65)) return 60;
    return v;
  }

  void pauseRows(int g);
  void set43(int g, int c);
  void set44(int g, int c);
  void set45(int g, int c);
  void set46(int g, int c);
  void runOf32(int g);
  void otherCodes(int g, int c);
  void step344(int g);
  void settle(int start, int g);
  bool demote();
  void afterWalk();

  F2sContext* m_c;
  bool m_question;
  int m_s2;
  bool m_continuation;
  bool m_final21;
  bool m_setN;
  int m_start = 0;  // first group of the stretch being walked
  bool m_pauseMet = false;
  bool m_run32 = false;
  int m_otherCount = 0;
  int m_accent = -1;
};

void Strengths::walk() {
  int& start = m_start;
  start = 0;
  // A demotion makes a pause group of a run-on group, so the walk starts
  // again at most once per group.
  int restarts = 0;
  while (start <= last()) {
    int g = start;
    while (code(g) > T && g != last()) ++g;
    if (g == last()) {
      m_otherCount = 0;
      mark(g).kind = statement() ? '.' : '+';
      // As long as no pause was met, no code has been replaced by a final one, so demote still
      // reads segmentation values and the walk can start again from group 0.
      if (last() > 0 && !m_pauseMet && restarts <= last() && demote()) {
        ++restarts;
        start = 0;
        continue;
      }
      settle(start, g);
      break;
    }
    m_pauseMet = true;
    mark(g).kind = '+';
    if (code(g) == 0) {
      code(g) = 1;
      mark(g).subMark = 5;
    } else {
      pauseRows(g);
    }
    int next = g + 1;
    settle(start, g);
    // A pause rule writes 344 into the next group to have it marked here. It gets 44 and a
    // sub-mark by length, 12 syllables giving 9, and is then stepped over, so that the next
    // stretch and its settle leave it out.
    if (next < last() && code(g + 1) == 344) {
      const int s = GroupSyllables(g + 1, m_c);
      code(g + 1) = 44;
      mark(g + 1).subMark = static_cast<uint8_t>(s > 15 ? 7 : s > 10 ? 9 : 12);
      ++next;
    }
    start = next;
  }
  afterWalk();
}

bool Strengths::demote() {
  const int m = MinValueGroup(0, last() - 1, m_c);
  m_accent = -1;
  // The sentence needs 16 syllables or more, with over 6 of them up to the end of the chosen
  // group. MinValueGroup takes group numbers, SyllablesBetween word numbers.
  if (SyllablesBetween(0, m_c->wordCount - 1, m_c) >= 16 && (!m_continuation || in(code(m), 42)) &&
      SyllablesBetween(0, m_c->breathGroups[m].last, m_c) > 6 && code(m) < 250) {
    code(m) -= 100;
    m_c->breathGroups[m].value -= 100;
    return true;
  }
  return false;
}

void Strengths::pauseRows(int g) {
  const int c = code(g);
  if (in(c, 43)) {
    set43(g, c);
  } else if (in(c, 44)) {
    set44(g, c);
  } else if (in(c, 45)) {
    set45(g, c);
  } else if (in(c, 46)) {
    set46(g, c);
  }
}

void Strengths::set43(int g, int c) {
  m_run32 = false;
  GroupMark& m = mark(g);
  // The accent group is sought in this stretch before g, and kept only if the stretch has 16
  // syllables or more. A later group with code 1 replaces the result, even by -1.
  if (c == 1 && g > 1) {
    const int a = MinValueGroup(m_start, g - 1, m_c);
    const int span = SyllablesBetween(m_c->breathGroups[m_start].first, m_c->breathGroups[g].last, m_c);
    m_accent = span >= 16 && in(code(a), 42) ? a : -1;
  }
  if (m_question && c == 3) {
    m_final21 = true;
    m.code = 17;
    m.subMark = 9;
  } else if (m_question && c == 2) {
    m.code = 57;
    m.subMark = 1;
  } else if (c == 14) {
    m.code = 57;
    m.subMark = 10;
  } else if (g + 1 < last() && c <= 24 && in(code(g + 1), 59) && (g + 2 == last() || c == 13 || code(g + 2) <= 24)) {
    m.code = 1;
    m.subMark = 9;
    code(g + 1) = 344;
  } else if (in(c, 47)) {
    m.code = 1;
    m.subMark = 2;
  } else if (in(c, 48)) {
    m.code = 1;
    m.subMark = 3;
  } else if (in(c, 49)) {
    m.code = 1;
    m.subMark = 4;
  }
  // Code 57 is final, while the other marks are refined by length below. m_final21 is not cleared
  // once set, so it also ends this method here for later groups.
  if (m_final21 || m.code == 57) return;
  const int s = GroupSyllables(g, m_c);
  const int following = FollowingSyllables(g, 0, m_c);
  if (c == 13 && g + 1 == last() && following < 15) {
    m.code = 44;
    m.subMark = 12;
  } else if (s < 10) {
    if (g == 0 && last() >= 2) m.code = 44;
    // Length overrides the sub-mark chosen above: 8 syllables followed by 5 give 5, followed by 3
    // they give 13, and followed by 12 or more they leave it as it was.
    if (s < 3) {
      m.subMark = 12;
    } else if (following >= 2 && following <= 4) {
      m.subMark = 13;
    } else if (following < 7) {
      m.subMark = 5;
    } else if (following < 12) {
      m.subMark = 4;
    }
  } else if (following < 10) {
    m.subMark = s < 16 ? 4 : 3;
  }
}

void Strengths::set44(int g, int c) {
  m_run32 = false;
  GroupMark& m = mark(g);
  m.subMark = 6;
  m.code = mapped(c);
  const int s = GroupSyllables(g, m_c);
  // The sub-mark starts at 6. For codes other than 151, 7 syllables give 8, 5 give 9, and fewer
  // than 5 give 10 if m_s2 is at most 4.
  if (s < 10) {
    if (c == 151) {
      m.subMark = s > 4 ? 13 : 12;
    } else if (s > 6) {
      m.subMark = 8;
    } else if (s >= 5) {
      m.subMark = 9;
    } else if (m_s2 <= 4) {
      m.subMark = 10;
    }
  } else if (FollowingSyllables(g, 0, m_c) < 10) {
    m.subMark = s < 16 ? 7 : 6;
  }
}

void Strengths::set45(int g, int c) {
  GroupMark& m = mark(g);
  if (c == 105 && m_question) {
    m.code = 30;
    m.subMark = 12;
  } else if (c == 83) {
    m.code = 37;
    m.subMark = 13;
  } else if (c == 77 || c == 78) {
    m.code = 11;
  } else if (c == 40) {
    m.code = 7;
    m.subMark = 3;
  } else if (c == 28 || c == 29) {
    m.code = 44;
    m.subMark = 12;
    step344(g);
  } else if (c == 39) {
    m.code = 7;
    m.subMark = 12;
    // Lowering the next group, say from 232 to 132, can bring it down to T or below, where walk
    // takes it as a pause group.
    if (g + 1 < last() && code(g + 1) > T) code(g + 1) -= 100;
  } else if (c == 31) {
    m.code = 9;
    m.subMark = 9;
    step344(g);
  } else if (c == 32) {
    runOf32(g);
    step344(g);
  } else {
    otherCodes(g, c);
  }
}

void Strengths::step344(int g) {
  if (g + 1 < last() && code(g + 1) > T) code(g + 1) = 344;
}

void Strengths::runOf32(int g) {
  GroupMark& m = mark(g);
  // A lone 32 gets code 8. Within a run m_run32 stays on, so that the last 32, with no other after
  // it, is still treated as part of the run.
  if (!m_run32 && (g + 1 == last() || code(g + 1) != 32)) {
    m.code = 8;
    return;
  }
  m_run32 = true;
  // Counts the 32s from g rightwards, which are not rewritten yet. A run of four before the last
  // group gets 72, 73, 72, 71 in turn, the last with sub-mark 11.
  int k = 0;
  while (g + k < last() && code(g + k) == 32) ++k;
  if (k >= 6) {
    m.code = 7;
    m.subMark = 9;
  } else if (k == 5) {
    m.code = 9;
    m.subMark = 5;
  } else if (k == 4) {
    m.code = 72;
    m.subMark = 5;
  } else if (k >= 1) {
    m.code = 70 + k;
    m.subMark = static_cast<uint8_t>(k == 1 ? 11 : 5);
  }
}

void Strengths::otherCodes(int g, int c) {
  GroupMark& m = mark(g);
  m.code = 7;
  ++m_otherCount;
  m_run32 = false;
  static constexpr int kSets[] = {50, 51, 52, 53, 54};
  static constexpr uint8_t kSubMarks[] = {4, 5, 6, 8, 9};
  int matched = 0;
  for (int k = 0; k < 5 && matched == 0; ++k) {
    if (in(c, kSets[k])) {
      matched = kSets[k];
      m.subMark = kSubMarks[k];
    }
  }
  if (m_continuation && matched != 0) {
    if (m_otherCount == 1) {
      m.code = 9;
    } else if (matched == 53) {
      m.subMark = 10;
    }
  }
  if (m.subMark == 3) return;
  // An m_s2 of 1 to 11 overrides the sub-mark found above. A 10 escapes that, but still becomes 12
  // when this group or what follows has fewer than 9 syllables.
  if (m_question && s2Short()) {
    m.subMark = 0;
  } else if (s2Short() && m.subMark != 10) {
    m.subMark = 12;
  } else if (GroupSyllables(g, m_c) < 9 || FollowingSyllables(g, 0, m_c) < 9) {
    m.subMark = 12;
  }
}

void Strengths::set46(int g, int) {
  m_run32 = false;
  GroupMark& m = mark(g);
  m.code = 38;
  m.subMark = 10;
  const int s = GroupSyllables(g, m_c);
  const int following = FollowingSyllables(g, 0, m_c);
  // With 12 syllables on both sides and no short m_s2, the 38 and 10 set above stand.
  if (s < 9 || s2Short() || following < 9) {
    m.subMark = 12;
    m.code = g == 0 && last() >= 2 ? 57 : 44;
  } else if (following > 15 || s > 15) {
    m.subMark = 9;
  }
  if (m_continuation) m.kind = '-';
}

void Strengths::settle(int start, int g) {
  const int p = g - 1;
  if (p < start) return;
  // Read before the mark is rewritten, because the loop below compares earlier groups' values with
  // it.
  int ref = code(p);
  {
    GroupMark& m = mark(p);
    // A run-on code is tested as the pause code 100 below it: 251 counts as 151 and, if set 44
    // holds that, becomes 27 when the group ending the stretch has 2 to 4 syllables, one being
    // taken off in the sentence's last group.
    const int v = m.code - 100;
    if (m_question && v == 105) {
      m.code = 30;
      m.subMark = static_cast<uint8_t>(m.subMark == 14 ? 0 : 12);
      m.kind = '+';
    } else if (v == 155) {
      m.code = 7;
      m.subMark = 11;
    } else if (in(v, 44)) {
      m.kind = '+';
      m.code = mapped(v) + 100;
      const int s = groupOnly(g) - (g == last() ? 1 : 0);
      if (v == 151 && s >= 2 && s <= 4) m.code = 27;
    } else {
      // g is the end of the stretch, not the group being marked: run-on groups get '+' and 7 in
      // the final stretch of a sentence that does not go on, and '-' and 8 elsewhere.
      PlainEnd(m, g);
    }
  }
  for (int q = g - 2; q >= start; --q) {
    GroupMark& m = mark(q);
    if (m_question && m.code == 205) {
      m.code = 30;
      m.subMark = static_cast<uint8_t>(m.subMark == 14 ? 0 : 12);
      m.kind = '+';
    } else if (m.code == 255) {
      m.code = 7;
      m.subMark = 11;
    } else if (in(m.code, 59)) {
      const int v = m.code - 100;
      m.kind = '+';
      m.code = mapped(v) + 100;
      const int following = FollowingSyllables(q, 0, m_c);
      if (v == 151 && following >= 2 && following <= 4) m.code = 27;
    } else {
      const int was = m.code;
      // ref is the old value of the nearest group to the right that took this branch, at first
      // that of group g - 1. code(q + 1) is already final, as the loop runs leftwards, so a 7 or 9
      // there gives 8 here and anything else gives 7.
      if (was >= ref) {
        const int after = code(q + 1);
        if (after == 7 || after == 9) {
          m.kind = '-';
          m.code = 8;
        } else {
          m.kind = '+';
          m.code = 7;
        }
      } else {
        PlainEnd(m, g);
      }
      ref = was;
    }
  }
}

void Strengths::afterWalk() {
  if (last() < 1) return;
  GroupMark& before = mark(last() - 1);
  // Must come before the next line, which can turn a sub-mark of 3 into 12 and so change this
  // test.
  if (before.code == 7 && before.subMark != 0 && before.subMark != 3 && groupOnly(last()) <= 9) code(last()) = 68;
  if (!m_pauseMet && before.subMark != 0) before.subMark = 12;
}

}  // namespace

void GroupStrengths(F2sContext* context, bool questionMode, int s2, bool continuation, bool* final21,
                    int* accentGroup) {
  // A null final21 counts as false, and a flag that comes in true goes out true.
  Strengths strengths(context, questionMode, s2, continuation, final21 != nullptr && *final21);
  strengths.walk();
  if (final21 != nullptr) *final21 = strengths.final21();
  if (accentGroup != nullptr) *accentGroup = strengths.accent();
}
