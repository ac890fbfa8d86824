// Breath-group rules 0 to 50 (banks A and B). Each body tests word i of
// the boundary and its neighbours and returns 1 for a group end (after
// the word the scan's index then points at), 0 otherwise; see
// f2s_breath_rules.h for the outcomes.
#include <algorithm>

#include "seilune/file2sp/f2s_breath_rules.h"

namespace {

// Rule 0: a colon or comma two or three words on.
int rule0(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i + 2 <= e && (s.text(2, "::") || s.text(2, ",,"))) {
    if (s.in(0, 444) && (s.text(1, "donc") || s.text(1, "pourquoi"))) return s.stop();
    if (s.in(0, 529) && s.in(1, 265)) return s.stop();
    return s.groupEnd();
  }
  if (i + 3 <= e && (s.text(3, "::") || s.text(3, ",,"))) {
    if (s.textOrLex(2, "non", "n{B3}")) return s.stop();
    if (s.in(2, 645) || (s.text(1, "pour") && s.in(2, 604))) return s.groupEnd();
  }
  return s.none();
}

int rule1(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  int r = 0;
  if (s.in(0, 106) && i - 2 >= st && i + 3 <= e && s.in(-2, 164)) r = s.in(2, 164) ? 1 : 0;
  if (i - 1 >= st && i + 5 <= e && s.in(-1, 391) && s.in(2, 391) && s.in(4, 255) && s.in(5, 647)) {
    return s.groupEnd();
  }
  if (i - 1 > st) return r;
  if (s.in(-1, 192)) return s.withValue(155);
  return r;
}

int rule2(BreathScan& s) {
  if (s.question() && s.textOrLex(1, "ou", "u")) return s.groupEnd();
  return s.none();
}

int rule3(BreathScan& s) {
  if (s.text(0, "et")) {
    s.skip(1);
    return s.stop();
  }
  const char* ou = s.setN() ? "u" : "ou";
  if (s.i() + 2 <= s.end() && ((s.text(1, ou) && (s.text(2, "deux") || s.text(2, "non"))) || s.text(2, "demi"))) {
    return s.stop();
  }
  if (IsCoordinator(s, 1)) return s.none();
  return s.groupEnd();
}

int rule4(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (s.text(1, "donc")) {
    if (s.in(0, 240) && i - 1 >= st && s.in(-1, 444)) return s.stop();
    if (s.in(0, 568)) {
      if (i + 2 <= e && !s.in(2, 106) && !s.in(2, 95) && (s.in(2, 248) || s.in(2, 265))) return s.groupEndAfter(1);
      s.skip(1);
      return s.stop();
    }
    if (s.in(0, 265)) {
      s.skip(1);
      return s.stop();
    }
    if (s.in(0, 375) || s.in(0, 255)) {
      if (i == st || !s.in(-1, 598) || (i + 2 < e && !s.in(2, 240))) {
        s.skip(1);
        return s.stop();
      }
    }
    return s.none();
  }
  if ((e == i + 3 || e == i + 4) && s.in(e - 1 - i, 252)) return s.stop();
  if (i - 2 >= st && i + 3 <= e && (s.in(-2, 651) || s.in(-1, 651)) && s.in(3, 651)) return s.groupEnd();
  return s.none();
}

int rule5(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 5 <= s.end() && s.in(-2, 646))) return s.none();
  if (s.in(2, 647)) return s.groupEnd();
  if (s.in(2, 646)) {
    if (s.in(0, 424) && (s.in(3, 424) || s.in(4, 424))) return s.stop();
    if ((!s.in(0, 106) && s.in(3, 649)) || s.in(4, 375) || s.in(5, 375)) return s.groupEnd();
  }
  return s.none();
}

int rule6(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (!(i - 2 >= st && i + 5 <= e && s.in(-2, 647) && s.in(2, 647))) return s.none();
  if (i - 3 >= st && s.in(-3, 620) && (s.in(4, 444) || s.in(5, 444))) return s.groupEnd();
  if (i + 4 > e) return s.none();
  if (IsComparative3(s, -1) && IsComparative3(s, 3) && s.in(5, 630)) return s.groupEndAfter(4);
  if (s.in(4, 630) || s.in(5, 630)) return s.groupEnd();
  if (s.in(0, 374) && !s.in(3, 374)) return s.groupEnd();
  return s.none();
}

int rule7(BreathScan& s) {
  const int i = s.i();
  if (i - 2 >= s.start() && i + 3 <= s.end() && s.in(-2, 647) && s.in(2, 647) && s.in(-1, 255) && s.in(3, 569)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule8(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!(i - 2 >= s.start() && i + 3 <= e)) return s.none();
  if ((s.in(-2, 647) && s.in(2, 647)) || (s.in(-2, 646) && s.in(2, 646))) {
    if ((i + 5 <= e && s.in(5, 646)) || s.syllables(0) > 3) return s.groupEnd();
    return s.stop();
  }
  if (s.in(-2, 585)) {
    if (!s.in(2, 646) || s.in(3, 649)) return s.groupEnd();
    return s.stop();
  }
  return s.none();
}

int rule9(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 4 <= s.end() && s.in(-2, 656))) return s.none();
  if (s.lex(2, "o")) return s.in(4, 646) ? s.groupEnd() : s.stop();
  if (s.in(-1, 647) && s.in(2, 647)) return s.groupEnd();
  return s.none();
}

int rule10(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 5 <= s.end() && s.sameText(-2, 2))) return s.none();
  if (!s.sameTag(0, 4)) return s.groupEnd();
  if (s.syllables(0) == 1) return s.groupEndAfter(4);
  if (s.syllables(0) == 2 || s.syllables(0) == 0 || s.syllables(4) < 3) {
    return s.in(5, 646) ? s.groupEnd() : s.stop();
  }
  return s.groupEnd();
}

int rule11(BreathScan& s) {
  const int i = s.i();
  if (i - 1 >= s.start() && i + 2 <= s.end() &&
      (s.in(-1, 256) || s.in(-1, 371) || s.in(-1, 295) || s.in(-1, 391)) && s.category(-1) == s.category(2)) {
    return s.stop();
  }
  return s.none();
}

int rule12(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (s.question() || i + 3 > e) return s.none();
  if (s.in(2, 273) && s.in(3, 151)) {
    if (s.text(2, "mais") || s.text(2, "puis")) return s.none();
    if (i + 4 == e && s.in(0, 129) && i - 1 >= st && !s.in(-1, 375)) {
      if (!s.setN()) return s.withValue(153);
      s.skip(1);
      return s.groupEnd();
    }
    if (i + 4 <= e && s.in(4, 598)) {
      s.skip(2);
      return s.groupEnd();
    }
    if (i + 4 <= e && s.in(4, 232)) {
      if (s.in(1, 374)) {
        s.skip(3);
        return s.groupEndAfter(1);
      }
      s.skip(4);
      return s.groupEndAfter(3);
    }
    if (InAdjList(s, 3)) {
      s.skip(3);
      return s.groupEndAfter(1);
    }
    if (s.in(4, 641) || s.in(6, 641) || s.in(7, 641)) {
      const bool forty = i + 7 <= e && (s.in(6, 598) || s.in(7, 598));
      s.skip(3);
      s.moveTo(i + 3);
      return forty ? s.withValue(40) : s.groupEnd();
    }
    return s.none();
  }
  if (s.textOrLex(2, "ou", "u") && s.textOrLex(3, "non", "n{B3}")) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

// The words from i + 2 on follow one of the sequences of condition sets.
bool follows_sequence(const BreathScan& s, const int* sets, int n) {
  if (s.i() + 1 + n > s.end()) return false;
  for (int k = 0; k < n; ++k) {
    if (!s.in(2 + k, sets[k])) return false;
  }
  return true;
}

int rule13(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (s.text(1, "du") || s.in(1, 245)) return s.none();
  if (i + 3 <= e && s.in(2, 273) && s.in(3, 375)) return s.groupEnd();
  static const int kShort[] = {151, 273, 151};
  static const int kMiddle[] = {561, 151, 273, 151};
  static const int kLong[] = {647, 561, 151, 273, 151};
  if (follows_sequence(s, kShort, 3) || follows_sequence(s, kMiddle, 4) || follows_sequence(s, kLong, 5)) {
    for (int k = 0; i + k <= e; ++k) {
      if (s.in(k, 273)) {
        s.setSkipIndex(i + k);
        break;
      }
    }
    return s.groupEnd();
  }
  return s.none();
}

int rule14(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!(i - 1 >= s.start() && i + 2 <= e && s.in(-1, 636))) return s.none();
  if (s.in(2, 647)) {
    if ((i + 4 <= e && s.in(4, 646)) || (i + 5 <= e && !s.in(4, 255) && s.in(5, 646))) return s.groupEnd();
  }
  if (s.in(2, 656) && !s.lex(-1, "o")) return s.groupEnd();
  if ((s.in(-1, 652) && (s.in(2, 652) || s.in(2, 656))) || (s.in(-1, 647) && s.in(2, 647))) {
    if (s.in(0, 529)) return s.stop();
    if (!s.sameTag(0, 3)) return s.groupEnd();
    if (s.category(-1) != s.category(2) && s.in(4, 646)) return s.groupEnd();
    if (i - s.currentFirst() <= 5 || i + 4 >= e || s.in(4, 255) || s.in(4, 664)) return s.stop();
    return s.groupEnd();
  }
  if ((s.in(-1, 585) && s.in(2, 646)) || (s.in(-1, 263) && s.in(2, 221))) {
    return s.syllables(0) > 2 && s.syllables(3) > 2 ? s.groupEnd() : s.stop();
  }
  return s.none();
}

int rule15(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 3 <= s.end() && s.in(-1, 656) && s.in(2, 656))) return s.none();
  if (s.category(0) == s.category(3) || (s.in(0, 604) && s.in(3, 604))) return s.stop();
  return s.none();
}

int rule16(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (s.category(2) == 106) return s.none();
  if (i == st && i + 2 <= e && s.in(2, 236)) return s.groupEndAfter(2);
  if (!(s.in(-1, 265) || s.text(-1, "entre") || s.in(-2, 265))) return s.none();
  int moved = i;
  int k = i + 1;
  while (k <= e && !s.in(k - i, 137)) ++k;
  if (k <= e && k < e) {
    int t = k - 1, j = k;
    if (s.in(k - 1 - i, 273)) {
      t = k;
      j = k + 1;
    }
    moved = t;
    if (s.in(j - i, 391)) {
      do ++j;
      while (j <= e && !s.in(j - i, 382));
    }
    if (j < e) {
      const bool end = s.in(t - i, 119) || s.in(t - i, 443);
      s.moveTo(t);
      return end ? s.groupEnd() : s.none();
    }
  }
  // Set 598 as it is in both table sets.
  int j = i;
  while (j <= e && !s.inRaw(j - i, 598)) ++j;
  if (j < e) return s.groupEnd();
  s.moveTo(moved);
  return s.none();
}

int rule17(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i + 2 <= e && s.in(2, 252)) return s.stop();
  if ((i == st || i == st + 1) && (s.in(2, 647) || s.in(2, 119))) return s.stop();
  if (i + 3 > e) return s.none();
  if (s.sameText(0, 2)) return s.groupEnd();
  if (s.in(3, 424) && (s.in(2, 647) || (i - 1 >= st && s.in(-1, 654) && s.in(2, 654)))) return s.stop();
  return s.none();
}

int rule18(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i + 3 < e && s.in(2, 676)) {
    if (!s.in(3, 518) || (i - 1 >= st && s.in(-1, 656))) return s.stop();
    if (i + 5 >= e) return s.none();
    if (i - 2 < st || !s.in(-1, 647)) return s.groupEnd();
    s.skip(1);
    return s.in(-2, 375) ? s.groupEndAfter(2) : s.groupEndAfter(-2);
  }
  if (!(i == st || i == st + 1 || (i - 2 >= st && s.in(-2, 265)))) return s.none();
  if (i + 2 > e || s.lex(2, "sil")) return s.none();
  if (s.in(2, 627)) return s.groupEndAfter(2);
  return s.none();
}

int rule19(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i + 3 <= e && s.text(0, "vite")) {
    if (i + 3 == e) return s.stop();
    if (s.in(3, 598)) return s.groupEndAfter(2);
    return s.none();
  }
  if (i + 2 > e || s.category(0) != s.category(2)) return s.groupEnd();
  if (s.syllables(0) <= 2 && s.syllables(2) <= 2) return s.stop();
  if (i + 4 > e) return s.none();
  return s.in(3, 647) ? s.groupEndAfter(2) : s.groupEnd();
}

// Group end after word i + 2 or i + 3 when the word after it is in 598,
// else after word i.
int end_before_598(BreathScan& s) {
  if (s.in(3, 598)) return s.groupEndAfter(2);
  if (s.in(4, 598)) return s.groupEndAfter(3);
  return s.groupEnd();
}

int rule20(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i == st || (i == st + 1 && s.in(-1, 628))) {
    if (i + 4 > e) return s.groupEnd();
    return end_before_598(s);
  }
  if (e == i + 3 || e == i + 4) return s.stop();
  return s.none();
}

int rule21(BreathScan& s) {
  if (s.i() + 4 > s.end() || (s.flags(0) & 0x10) != 0) return s.none();
  return end_before_598(s);
}

int rule22(BreathScan& s) {
  if (s.i() + 2 > s.end()) return s.none();
  if (s.in(2, 648) && (s.in(-1, 562) || (s.in(-1, 255) && s.in(-2, 562)))) return s.stop();
  return s.none();
}

int rule23(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i + 2 > e) return s.none();
  if (i + 3 < e && s.in(0, 529)) {
    if (s.in(2, 529) && !s.in(3, 375)) return s.groupEndAfter(2);
    return s.lex(2, "lotr{B0}") ? s.stop() : s.groupEnd();
  }
  if (s.in(0, 263) && s.in(2, 221)) {
    return s.syllables(0) > 3 || s.syllables(2) > 3 ? s.withValue(155) : s.stop();
  }
  if (!s.sameTag(0, 2)) return s.groupEnd();
  if (i == s.start()) return s.stop();
  const bool before = s.setN() ? s.lex(-1, "|") : s.in(-1, 475);
  if (s.lex(-1, "m{AB}") || s.text(-1, "puis") || before) return s.groupEnd();
  return s.stop();
}

int rule24(BreathScan& s) {
  const int i = s.i();
  if (i - 2 >= s.start() && i + 4 <= s.end() && s.syllables(0) > 2 && s.in(-1, 273) && s.in(-2, 413)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule25(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!IsTimeNoun(s, 0) || (s.flags(1) & 0x10) != 0) return s.none();
  if (!s.in(1, 263)) {
    s.skip(1);
    return s.groupEnd();
  }
  if (i + 2 == e) return s.stop();
  if (i + 1 == e || s.in(2, 119)) {
    s.skip(1);
    return s.groupEnd();
  }
  return s.stop();
}

int rule26(BreathScan& s) {
  if (s.lex(1, "s{AB}tadir{B0}") || s.lex(1, "sito")) return s.groupEnd();
  if (s.lex(1, "ap{AB}n{B0}")) return s.i() + 2 >= s.end() && s.in(2, 647) ? s.groupEnd() : s.none();
  if (s.lex(1, "tutol{B3}") || s.lex(1, "k{B3}tt{AF}ny") || s.lex(1, "od{AF}m{AC}r{B4}")) return s.groupEnd();
  return s.none();
}

int rule27(BreathScan& s) {
  const int i = s.i();
  if (!(i + 4 <= s.end() && s.in(2, 263) && s.in(3, 564) && s.in(4, 263))) return s.none();
  if (!s.lex(0, "{AE}{B7}e")) return s.groupEnd();
  if (i - 1 >= s.start()) {
    s.skip(1);
    return s.groupEndAfter(-1);
  }
  return s.stop();
}

int rule28(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!(s.in(0, 658) || (i - 1 >= s.start() && !s.in(-1, 119)))) return s.none();
  if (!(i + 4 <= e && s.in(2, 263) && s.in(3, 119))) return s.none();
  if ((s.in(4, 214) && s.in(5, 263)) || (i + 6 <= e && s.in(5, 214) && s.in(6, 263))) return s.groupEnd();
  return s.none();
}

int rule29(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 2 <= s.end() && s.in(-1, 658) && s.in(2, 263))) return s.none();
  const int j = s.listPosition(kRuleJourList, 1);
  if (j > 8 && j < s.listCount(kRuleJourList)) return s.groupEndAfter(1);
  return s.groupEnd();
}

int rule30(BreathScan& s) {
  const int i = s.i();
  if (i - 1 < s.start()) return s.none();
  const F2sContext* c = s.context();
  const PStr* before = c->tokens[std::min<int>(c->wordFirstToken[i - 1], F2S_TOKENS - 1)].text;
  const PStr* here = c->tokens[std::min<int>(c->wordFirstToken[i], F2S_TOKENS - 1)].text;
  if (!PStrEqual(before, here)) return s.none();
  return here[0] <= 3 ? s.withValue(40) : s.groupEnd();
}

int rule31(BreathScan& s) {
  if (!s.lex(1, "|")) return s.none();
  if ((s.i() + 2 <= s.end() && s.in(0, 263) && !s.in(2, 263)) || (s.in(0, 374) && s.in(2, 374))) {
    return s.withValue(39);
  }
  return s.in(0, 263) ? s.withValue(32) : s.withValue(31);
}

int rule32(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (s.in(1, 263)) {
    if (s.syllables(0) != 1) {
      if (i + 2 == e) return s.withValue(40);
      if (i + 2 > e) return s.groupEnd();
      return s.in(2, 444) ? s.groupEnd() : s.withValue(40);
    }
    return i == st || !s.in(-1, 374) ? s.withValue(154) : s.withValue(40);
  }
  if (s.in(1, 374) && s.syllables(0) == 1 && s.syllables(1) == 1) return s.withValue(40);
  if (i == st) return s.groupEnd();
  if (s.in(-1, 647) || (i - 2 >= st && s.in(-1, 263) && s.in(-2, 647)) || s.in(-1, 151)) return s.none();
  return s.groupEnd();
}

int rule33(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (!(s.in(0, 129) || (i - 1 >= st && s.in(-1, 586)))) return s.none();
  const int j = s.listPosition(kRuleJourList, 0);
  if (j <= 8) return i + 2 <= e && s.in(2, 375) ? s.groupEndAfter(1) : s.none();
  if (j < s.listCount(kRuleJourList)) {
    if (!(i + 3 <= e && s.in(2, 375) && s.in(3, 263))) return s.none();
    const PStr* a = s.textOf(1);
    const PStr* b = s.textOf(3);
    if (a[0] > b[0] || (a[0] == b[0] && a[0] > 0 && a[1] > b[1])) return s.groupEndAfter(1);
    return s.groupEnd();
  }
  if (i + 3 <= e && ((i - 1 >= st && s.in(-1, 563) && s.in(2, 620) && s.in(3, 263)) ||
                     (s.in(2, 417) && !s.in(3, 436) && !s.in(3, 263)))) {
    s.skip(1);
    return s.groupEnd();
  }
  if (s.text(2, "du") && s.in(3, 263)) return s.groupEndAfter(1);
  return s.stop();
}

int rule34(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 2 <= s.end())) return s.none();
  if ((s.in(-1, 647) && s.in(2, 263)) || s.in(-1, 374)) return s.groupEnd();
  return s.none();
}

int rule35(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i - 1 > st && s.in(-1, 265)) {
    if (s.closed() && s.lastClosed().last == i - 2) {
      s.lastClosed().value = 36;
      return s.stop();
    }
    return s.none();
  }
  if (s.in(0, 263) && (s.lex(1, "bis") || (!s.setN() && s.text(1, "ter")))) {
    if (i + 2 >= e) return s.none();
    const bool ordinal = i + 3 < e && s.category(2) == 8 && s.in(3, 263);
    s.moveTo(i + 1);
    return ordinal ? s.withValue(31) : s.groupEnd();
  }
  if (!(s.in(0, 263) && !s.text(1, "poin") && !s.lex(1, "virgyl"))) {
    if (!s.in(0, 458) || s.in(1, 255) || ((s.flags(1) & 0x08) != 0 && i + 2 <= e && s.in(2, 119))) return s.none();
  }
  if (s.in(1, 568) && i - 1 >= st && s.in(-1, 647)) return s.withValue(127);
  return s.groupEnd();
}

int rule36(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i + 2 > e) return s.none();
  if (i + 3 == e || s.in(2, 263)) return i - 1 >= s.start() && s.text(-1, "en") ? s.groupEnd() : s.stop();
  if ((i - 1 >= s.start() && s.in(-1, 576) && s.in(2, 563)) || s.in(2, 598)) return s.groupEnd();
  return s.none();
}

int rule37(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (s.in(1, 614) || i == s.start()) return s.none();
  if (i + 3 == e) return s.in(2, 263) && s.syllables(2) > 2 ? s.groupEnd() : s.none();
  if (i + 4 >= e || (s.flags(2) & 0xE0) == 0xE0) return s.none();
  if (s.in(2, 560) && s.in(3, 560) && !s.lex(3, "{AB}st") && !s.lex(3, "w{AB}st")) return s.groupEnd();
  if (!s.in(1, 245) && s.in(3, 655)) return s.groupEnd();
  return s.none();
}

int rule38(BreathScan& s) {
  const int i = s.i(), st = s.start();
  if (s.lex(0, "s{B2}")) return s.none();
  if ((i - 1 >= st && s.in(-1, 662)) || (i - 2 >= st && s.in(-1, 561) && s.in(-2, 636))) return s.groupEnd();
  return s.none();
}

int rule39(BreathScan& s) { return s.lex(1, "k{AE}o") ? s.none() : s.groupEnd(); }

int rule40(BreathScan& s) { return s.i() == s.start() ? s.groupEnd() : s.none(); }

int rule41(BreathScan& s) {
  const int i = s.i();
  if (i == s.start() && s.syllables(0) > 2 && i + 3 <= s.end() && s.in(3, 598)) return s.groupEnd();
  return s.none();
}

int rule42(BreathScan& s) {
  if (s.i() != s.start() && s.category(1) == 106) return s.groupEnd();
  return s.listPosition(kRuleJourList, 1) <= 6 ? s.groupEnd() : s.none();
}

// The conditions of rule 44's group end.
bool rule44_holds(const BreathScan& s) {
  const int i = s.i();
  if (i <= s.start() + 1 || i + 2 > s.end()) return false;
  const bool meme = s.textOrLex(1, "m{88}me", "m{AB}m{B0}");
  if (!(meme || s.text(1, "comme") || ((s.lex(1, "t{AB}lk") || s.lex(1, "t{AB}lk{AA}")) && !s.in(0, 59)))) {
    return false;
  }
  return s.in(2, 571) && !s.sameText(2, -1) && !s.sameText(2, -2) && !s.text(0, "l{85}") &&
         !s.lex(0, "p{AA}t{AB}tr{B0}");
}

int rule43(BreathScan& s) {
  const bool end = s.i() + 2 < s.end() && !(s.in(0, 413) && s.in(2, 413));
  if (!end) s.stop();
  if (rule44_holds(s)) {
    s.skip(2);
    return s.groupEnd();
  }
  return end ? s.groupEnd() : s.none();
}

int rule44(BreathScan& s) {
  if (!rule44_holds(s)) return s.none();
  s.skip(2);
  return s.groupEnd();
}

int rule45(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (IsPlaceWord(s, 0)) return i == s.start() ? s.groupEnd() : s.none();
  if (s.in(0, 591) || s.in(0, 660) || s.text(0, "comment") || s.text(0, "combien")) return s.none();
  if (i + 3 <= e && s.in(0, 444) && (s.lex(3, "pri") || s.lex(3, "pl{AB}"))) return s.none();
  if (i == s.start() && s.text(0, "m{88}me")) return s.none();
  if (i + 2 <= e && s.in(2, 393) && (s.flags(1) & 0x10) == 0) return s.groupEnd();
  return s.none();
}

int rule46(BreathScan& s) {
  if (s.text(1, "tant") && s.i() + 2 <= s.end() && s.in(2, 494)) return s.groupEnd();
  return s.none();
}

int rule47(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!s.in(1, 391) || (i + 2 <= e && s.in(2, 106))) return s.groupEnd();
  if (i + 3 > e) return s.none();
  const int set = s.setN() ? 52 : 57;
  if (s.in(2, 391) || (s.has(2) && InSet(s.context(), s.category(2), set))) {
    if (s.in(3, 106) || (i + 4 <= e && s.in(4, 106))) return s.groupEnd();
  }
  return s.none();
}

int rule48(BreathScan& s) {
  if (s.lex(0, "k{AD}m{B0}") || s.lex(0, "t{AB}lk") || s.lex(0, "t{AB}lk{AA}")) return s.none();
  return s.groupEnd();
}

int rule49(BreathScan& s) { return s.in(0, 481) && s.in(1, 275) ? s.none() : s.groupEnd(); }

int rule50(BreathScan& s) {
  if (!(s.i() + 3 <= s.end() && (s.in(2, 578) || (s.in(2, 391) && s.in(3, 578))))) return s.none();
  if (s.text(0, "comme") || s.lex(0, "t{AB}lk") || s.lex(0, "t{AB}lk{AA}")) return s.none();
  if (s.closed() && s.lastClosed().value == 114) s.replaceLastClosed();
  return s.groupEnd();
}

using Rule = int (*)(BreathScan&);

constexpr Rule kBankA[] = {rule0,  rule1,  rule2,  rule3,  rule4,  rule5,  rule6,  rule7,  rule8,
                           rule9,  rule10, rule11, rule12, rule13, rule14, rule15, rule16, rule17,
                           rule18, rule19, rule20, rule21, rule22, rule23, rule24, rule25};
constexpr Rule kBankB[] = {rule26, rule27, rule28, rule29, rule30, rule31, rule32, rule33, rule34,
                           rule35, rule36, rule37, rule38, rule39, rule40, rule41, rule42, rule43,
                           rule44, rule45, rule46, rule47, rule48, rule49, rule50};

}  // namespace

int BreathRulesA(BreathScan& s) { return kBankA[s.rule()](s); }
int BreathRulesB(BreathScan& s) { return kBankB[s.rule() - 26](s); }
