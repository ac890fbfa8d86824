// Breath-group rules 51 to 152 (banks C and D), in the tests and outcomes
// of f2s_breath_rules.h. Rules 70, 97, 104, 108, 131, 135 and 151 are the
// project's own short bodies for their pairs.
#include "seilune/file2sp/f2s_breath_rules.h"

namespace {

// Word positions are absolute while in() takes offsets from i(), so every range test adds or
// subtracts the offset first. Here offset 3 must exist even for the first alternative, which reads
// offset 2 only: with i at 4 and the end at 7 a match counts, with the end at 6 it does not.
int rule51(BreathScan& s) {
  if (s.i() + 3 <= s.end() && (s.in(2, 578) || (s.in(2, 391) && s.in(3, 578)))) return s.groupEnd();
  return s.none();
}

int rule52(BreathScan& s) { return s.i() - 1 >= s.start() && s.in(-1, 444) ? s.groupEnd() : s.none(); }

int rule53(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!(i - 1 >= s.start() && i + 3 <= e && s.in(-1, 444) && s.in(2, 673))) return s.none();
  // The run of set 391 words starts at offset 2, the word already found in set 673. If that word
  // is not in 391, k stays 2 and the same word must also be in 578. With offsets 2 and 3 in 391, k
  // stops at 4 and that word decides.
  int k = 2;
  while (i + k <= e && s.in(k, 391)) ++k;
  return s.in(k, 578) ? s.groupEnd() : s.none();
}

int rule54(BreathScan& s) {
  if (s.i() - 2 >= s.start() && s.in(-2, 129) && s.in(-1, 656) && !s.text(0, "avoir")) return s.groupEnd();
  return s.none();
}

int rule55(BreathScan& s) {
  const int i = s.i();
  if ((s.flags(0) & 0x10) != 0 || !(i - 1 >= s.start() && i + 2 <= s.end() && s.in(2, 604) && s.in(-1, 270))) {
    return s.none();
  }
  // closed() is tested before lastClosed() is read. Only a last group with value 120, 122 or 58 is
  // replaced; the group end below is returned whether or not that happened.
  if (s.closed()) {
    const int v = s.lastClosed().value;
    if (v == 120 || v == 122 || v == 58) s.replaceLastClosed();
  }
  return s.groupEnd();
}

int rule56(BreathScan& s) {
  if (s.i() - 2 < s.start()) return s.none();
  // Both alternatives look at offset -2, which is why the guard above asks for two words behind
  // the current one.
  if ((s.in(-1, 270) && IsComparative3(s, -2)) ||
      ((s.lex(-1, "bj{B2}k{AA}") || s.lex(-1, "bj{B2}k")) && s.lex(-2, "osi"))) {
    s.replaceLastClosed();
    return s.groupEnd();
  }
  return s.none();
}

int rule57(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (!(i - 1 >= st && (s.in(1, 578) || (i + 2 <= e && s.in(1, 391) && s.in(2, 673))))) return s.none();
  // A word in set 413 is settled entirely in this branch, so the set 444 tests below never apply
  // to it. Without a set 227 word before it there is no end at all.
  if (s.in(0, 413)) {
    if (!s.in(-1, 227)) return s.none();
    if (i + 2 == e || s.category(1) == 108) return s.stop();
    return s.groupEnd();
  }
  if (s.in(-1, 444) || (i - 2 >= st && s.in(-1, 573) && s.in(-2, 444))) return s.groupEnd();
  return s.none();
}

int rule58(BreathScan& s) { return s.i() + 2 <= s.end() && s.text(2, "ce") ? s.groupEnd() : s.none(); }

int rule59(BreathScan& s) {
  const int i = s.i();
  // Two words are required behind the current one even when offset -1 alone would match, so the
  // second word of the range never ends a group here.
  if (i - 2 >= s.start() && i + 2 <= s.end() && s.in(2, 578) &&
      (s.in(-1, 444) || s.in(-1, 119) || (s.in(-1, 441) && s.in(-2, 444)))) {
    return s.groupEnd();
  }
  return s.none();
}

int rule60(BreathScan& s) {
  if (s.i() + 2 <= s.end() && (s.text(1, "tout") || s.text(1, "toute")) && s.in(2, 164)) return s.groupEnd();
  return s.none();
}

int rule61(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 3 <= s.end())) return s.none();
  // A time noun at offset 2 decides the result by itself: if offset 3 is neither the lexical form
  // nor in set 639, the rule gives up without trying the set 569 pattern below.
  if (IsTimeNoun(s, 2)) {
    if (s.lex(3, "u") || s.in(3, 639)) {
      s.skip(2);
      return s.groupEnd();
    }
    return s.none();
  }
  if (s.in(0, 569) && !s.in(-1, 657) && s.in(2, 581) && s.category(2) != 109 && s.in(3, 54)) return s.groupEnd();
  return s.none();
}

int rule62(BreathScan& s) {
  const int i = s.i();
  if (i - 1 >= s.start() && i + 3 <= s.end() && !s.in(-1, 657) && s.in(2, 158) && s.in(3, 581)) return s.groupEnd();
  return s.none();
}

int rule63(BreathScan& s) {
  if (s.i() + 4 <= s.end() && s.in(2, 256) && s.in(3, 151) && s.in(4, 102)) return s.groupEnd();
  return s.none();
}

int rule64(BreathScan& s) { return s.i() + 2 <= s.end() && s.in(2, 606) ? s.groupEnd() : s.none(); }

int rule65(BreathScan& s) {
  const int i = s.i();
  if (i - 1 >= s.start() && i + 5 <= s.end() && s.in(-1, 119) && s.in(2, 256) && s.in(3, 151) && s.in(4, 164) &&
      s.in(5, 604)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule66(BreathScan& s) {
  // The pattern is complete at offset 2, but a further word must exist at offset 3 before the skip
  // is allowed.
  if (s.i() + 3 <= s.end() && s.lex(1, "{B1}p{AA}") && s.in(2, 624)) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

int rule67(BreathScan& s) {
  if (s.i() + 3 > s.end()) return s.none();
  // This flag is the verdict, not the last position that s.end() gives. Some words at offset 1 are
  // enough on their own, while others also need a particular set at offset 2, so a new entry must
  // go in the right kind of alternative.
  const bool end =
      ((s.text(1, "juste") || s.lex(1, "p{AA}t{AB}tr{B0}") || s.lex(1, "pr{AB}sk{AF}") || s.lex(1, "pr{AB}sk")) &&
       s.in(2, 637)) ||
      s.lex(1, "{B7}yst{B0}m{B4}") || s.lex(1, "tutomw{B2}") || s.lex(1, "od{AF}m{AC}r{B4}") ||
      s.textOrLex(1, "form{82}man", "k{B3}f{AD}rmem{B4}") || s.text(1, "notaman") || s.text(1, "queman") ||
      (s.lex(1, "omw{B2}") && s.in(2, 115)) || (s.text(1, "encore") && s.in(2, 606)) ||
      (s.text(1, "toujours") && s.in(2, 375));
  if (!end) return s.none();
  s.skip(2);
  return s.groupEnd();
}

int rule68(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i + 3 > e) return s.none();
  // This test outranks the rest: a set 265 word at offset 2 ends the group with no skip, whatever
  // the next word is.
  if (s.in(2, 265)) return s.groupEnd();
  // The helper changes the scan position on both paths. When the next word is in set 151 and the
  // current one is not in 129, it moves on one word and returns none(), so a caller must return
  // its result directly rather than go on testing with the same offsets.
  auto late_end = [&]() {
    if (!s.in(1, 151) || s.in(0, 129)) {
      s.skip(2);
      return s.groupEndAfter(1);
    }
    s.moveTo(i + 1);
    return s.none();
  };
  // The wanted set may sit at offset 2, or at offset 3 or 4 once offset 2 is in set 391. The word
  // at offset 3 need not be in 391 for offset 4 to count.
  auto followed_by = [&](int set) {
    return s.in(2, set) || (s.in(2, 391) && (s.in(3, set) || s.in(4, set)));
  };
  if (s.in(1, 3) && followed_by(668)) return late_end();
  if (s.in(1, 139) && followed_by(667)) return late_end();
  if (!s.in(0, 151) || (i - 1 >= st && s.in(-1, 129))) {
    s.skip(1);
    return s.groupEnd();
  }
  return s.none();
}

int rule69(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i - 1 >= s.start() && !s.in(-1, 375)) {
    // Both forms pick out the same place, the last word but one. With e at 10, i = 7 reads offset
    // 3 - 1 = 2 and i = 6 reads offset 3, and each is word 9.
    if ((i + 3 == e && s.in(2, 648)) || (i + 4 == e && s.in(3, 648))) return s.groupEnd();
  }
  if (i + 4 <= e && IsComparative3(s, 2) && s.in(4, 270)) {
    s.skip(3);
    // Value 104 is what rule91 looks for in the last closed group, so the two must change
    // together.
    return s.withValue(104);
  }
  return s.none();
}

// The project's own: a group end before a word the pair's right set
// opens, when the group is not left with a lone word.
int rule70(BreathScan& s) {
  return s.i() > s.currentFirst() && s.i() + 2 <= s.end() ? s.groupEnd() : s.none();
}

// The comparison is strict, unlike in most neighbours: with i at 2 the end must be at least 6, not
// 5.
int rule71(BreathScan& s) { return s.i() + 3 < s.end() && IsTimeAdverb(s, 0) ? s.groupEnd() : s.none(); }

int rule72(BreathScan& s) {
  if (s.i() + 4 <= s.end() && (s.in(2, 529) || s.lex(2, "tu")) &&
      (s.in(3, 606) || s.in(3, 151) || ((s.in(3, 529) || s.in(3, 656)) && s.in(4, 606)))) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

int rule73(BreathScan& s) {
  const int i = s.i();
  if (!((s.in(0, 119) || s.text(0, "pas")) && i - 1 >= s.start() && i + 4 <= s.end())) return s.none();
  // This stop is tested before the "si" exclusion, so a word of set 268 with two or more syllables
  // at offset 4 stops the scan rule even after "si".
  if (!s.in(2, 606) && s.in(4, 268) && s.syllables(4) > 1) return s.stop();
  if (s.text(-1, "si") || s.lex(-1, "osi")) return s.none();
  if ((s.in(2, 599) && s.in(3, 586) && s.in(4, 606)) || (s.in(2, 594) && s.in(3, 606))) {
    // The second pattern only reaches offset 3, but offset 4 is still read here to choose whether
    // to skip. The group end is returned in either case; a word in set 269 or 436 only suppresses
    // the skip.
    if (!s.in(4, 269) && !s.in(4, 436)) s.skip(3);
    return s.groupEnd();
  }
  return s.none();
}

int rule74(BreathScan& s) {
  const int i = s.i();
  if (!((s.in(0, 119) || s.text(0, "pas")) && i - 1 >= s.start() && i + 5 <= s.end())) return s.none();
  // Unlike rule73, a word of set 268 with several syllables yields none() here rather than stop(),
  // and it is looked for one word further on.
  if ((s.in(5, 268) && s.syllables(5) > 1) || s.text(-1, "si")) return s.none();
  if (s.in(2, 599) && s.in(3, 586) && s.in(4, 561) && s.in(5, 606)) return s.groupEnd();
  return s.none();
}

int rule75(BreathScan& s) {
  const int i = s.i(), st = s.start();
  if (i - 1 >= st && s.in(-1, 411) && s.in(0, 648) && i + 2 <= s.end() && s.in(2, 656)) return s.stop();
  if (s.category(1) == 97) return s.none();
  // The second word of the range passes without a look back; any other needs three words behind
  // it, none of them in set 248. With start at 0, i = 1 passes, i = 2 fails, and i = 3 has words 0
  // to 2 checked.
  if (i - 1 != st && (i - 3 < st || s.in(-1, 248) || s.in(-2, 248) || s.in(-3, 248))) return s.none();
  if (i + 5 > s.end() || IsComparative3(s, -1)) return s.none();
  if ((s.in(2, 265) || s.in(2, 375)) && !s.in(3, 252)) return s.groupEnd();
  return s.none();
}

int rule76(BreathScan& s) {
  if (s.question()) return s.none();
  return s.i() + 2 <= s.end() && s.in(2, 119) ? s.groupEnd() : s.none();
}

int rule77(BreathScan& s) {
  if (s.question()) return s.none();
  return s.i() + 3 <= s.end() && s.in(2, 669) && s.in(3, 119) ? s.groupEnd() : s.none();
}

int rule78(BreathScan& s) {
  if (s.category(1) == 68) return s.text(1, "combien") ? s.groupEnd() : s.none();
  // Being close to the end is enough for a group end, before any set is consulted. stop() is left
  // for one case: offset 3 exists, the next word is in set 245 and offset 2 is not in 533.
  if (s.i() + 3 > s.end() || !s.in(1, 245) || s.in(2, 533)) return s.groupEnd();
  return s.stop();
}

int rule79(BreathScan& s) {
  return s.i() - 1 >= s.start() && s.lex(0, "osi") && s.in(-1, 597) ? s.groupEnd() : s.none();
}

int rule80(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (i - 1 >= st && s.lex(-1, "k{B4}ta")) return s.groupEnd();
  // The distance to the end matters from here on. With e at 10, words up to 7 can be settled by
  // the set 596 test, word 8 reaches the stop below, and word 9 goes on to the last test. The
  // whole || expression is the condition of the ternary.
  if (i + 2 < e && s.in(-1, 596)) return !s.in(1, 263) || s.in(2, 119) ? s.groupEnd() : s.stop();
  if (i + 2 == e) return s.stop();
  if (i == st || s.in(-1, 119)) return s.groupEnd();
  return s.none();
}

int rule81(BreathScan& s) {
  if (s.category(0) == 3 || s.i() + 3 > s.end()) return s.none();
  if (s.in(2, 590) || (s.in(2, 371) && s.in(3, 590))) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

int rule82(BreathScan& s) {
  if (s.category(0) == 3) return s.none();
  return s.i() + 2 <= s.end() && s.in(2, 619) ? s.groupEnd() : s.none();
}

int rule83(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 2 < s.end() && s.in(-2, 222) && s.in(-1, 391))) return s.none();
  // Flag 0x08 vetoes a match only on the word that is itself in set 578, at offset 2 or 3. The
  // strict bound above means offset 3 exists when it is read.
  if ((s.in(2, 578) && (s.flags(2) & 0x08) == 0) ||
      (s.in(2, 391) && s.in(3, 578) && (s.flags(3) & 0x08) == 0)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule84(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 3 <= s.end() && s.in(-1, 391) && s.in(2, 561) && s.in(3, 598))) return s.none();
  if ((s.in(0, 106) && s.in(-2, 620)) || (s.in(0, 444) && s.in(-3, 620)) || s.in(-4, 624) || s.in(-5, 624)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule85(BreathScan& s) {
  if (s.i() + 3 > s.end()) return s.none();
  // The three patterns differ in length, reaching offset 2 or 3, yet all of them skip by one word
  // only.
  if ((s.in(2, 664) && (s.in(1, 666) || s.text(1, "peu") || s.lex(1, "tud{AF}s{B5}it{B0}"))) ||
      (s.lex(1, "osi") && s.in(2, 413) && s.in(3, 637)) || (s.in(1, 666) && s.in(2, 413) && s.in(3, 647))) {
    s.skip(1);
    return s.groupEnd();
  }
  return s.none();
}

int rule86(BreathScan& s) {
  if (s.i() + 2 <= s.end() && !s.in(0, 651) && (s.flags(2) & 0x10) == 0) return s.groupEnd();
  return s.none();
}

int rule87(BreathScan& s) {
  if (!s.text(0, "ici") && !s.lex(0, "la")) return s.none();
  if (s.in(1, 620) || (s.i() - 1 >= s.start() && !s.in(-1, 245) && s.in(1, 221))) return s.groupEnd();
  return s.none();
}

int rule88(BreathScan& s) {
  // The stop is tested first, so it needs no words beyond the next one and overrides the pattern
  // below.
  if (IsTimeNoun(s, 0) && IsComparativeAdverb(s, 1)) return s.stop();
  return s.i() + 3 <= s.end() && s.in(2, 647) && s.in(3, 119) ? s.groupEnd() : s.none();
}

int rule89(BreathScan& s) {
  if (s.i() + 3 > s.end() || s.text(0, "combien") || s.textOrLex(0, "m{88}me", "m{AB}m{B0}") || s.lex(0, "boku") ||
      s.lex(0, "tu{B7}ur")) {
    return s.none();
  }
  if (s.in(3, 270) || s.text(3, "o{97}")) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

int rule90(BreathScan& s) {
  const int i = s.i();
  if (i >= 2 && i + 2 <= s.end() && !s.text(0, "combien") && s.in(-1, 119)) {
    if ((s.in(1, 647) && s.in(2, 119)) || (s.in(1, 529) && s.in(2, 598))) return s.groupEnd();
  }
  // A miss in the block above does not end the rule; this pair of sets around the current word is
  // still tried.
  return s.in(-1, 106) && s.in(1, 567) ? s.groupEnd() : s.none();
}

int rule91(BreathScan& s) {
  // Value 104 is the one rule69 returns through withValue(), so this rule acts on groups that
  // carry that mark.
  if (s.closed() && s.lastClosed().value == 104 && s.category(0) != 13 && !s.in(1, 606)) return s.groupEnd();
  return s.none();
}

int rule92(BreathScan& s) {
  const int i = s.i();
  return i - 1 >= s.start() && i + 2 <= s.end() && s.in(-1, 444) && s.in(2, 189) ? s.groupEnd() : s.none();
}

int rule93(BreathScan& s) {
  if (s.i() + 3 <= s.end() && s.text(1, "tout") && s.in(2, 295) && (s.in(3, 275) || s.in(3, 391))) {
    s.skip(1);
    return s.groupEnd();
  }
  return s.none();
}

int rule94(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (!s.text(1, "comme") && !s.lex(1, "t{AB}lk") && !s.lex(1, "t{AB}lk{AA}")) return s.none();
  // These stops come before the length test, so they also hold when fewer than four words follow.
  if (s.lex(0, "k{AB}lk{B1}") || (i + 2 <= e && s.in(0, 529) && s.in(2, 529))) return s.stop();
  if (i + 4 > e) return s.none();
  // The set 492 word may come at offset 2, after one set 119 word, or after a set 647 word and a
  // set 119 word. The longest form needs offset 4, hence the bound above.
  if (s.in(2, 492) || (s.in(2, 119) && s.in(3, 492)) || (s.in(2, 647) && s.in(3, 119) && s.in(4, 492))) {
    return s.groupEnd();
  }
  return s.none();
}

// Fills the table slots of rules 95, 98 and 112, which end the group without any test.
int always_end(BreathScan& s) { return s.groupEnd(); }

int rule96(BreathScan& s) { return s.i() + 2 <= s.end() && s.in(2, 647) ? s.groupEnd() : s.none(); }

// The project's own: a group end when the group so far has some weight.
int rule97(BreathScan& s) {
  // A lone word can still close a group if it is long: with the group starting at word 4, i = 4
  // needs at least three syllables, while i = 5 passes at any length.
  return s.i() + 2 <= s.end() && (s.i() > s.currentFirst() || s.syllables(0) > 2) ? s.groupEnd() : s.none();
}

int rule99(BreathScan& s) {
  const int i = s.i();
  // More than five syllables is enough alone. The other way needs a set 375 word just before, with
  // no set 265 word before that, and a current word other than "tout".
  if (s.syllables(0) > 5 || (i - 2 >= s.start() && s.in(-1, 375) && !s.in(-2, 265) && !s.text(0, "tout"))) {
    return s.groupEnd();
  }
  // A last group with value 70 leads to value 71 here, but only when neither reason for a plain
  // group end held.
  if (s.closed() && s.lastClosed().value == 70) return s.withValue(71);
  return s.none();
}

int rule100(BreathScan& s) {
  const int i = s.i();
  return i - 3 >= s.start() && s.in(-1, 600) && s.in(-2, 600) && s.in(-3, 375) ? s.groupEnd() : s.none();
}

int rule101(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && s.in(-1, 600) && s.in(-2, 375))) return s.none();
  // The match behind the current word is already certain at this point; the words ahead only
  // choose between value 127 and a plain group end.
  if (i + 3 <= s.end() && s.in(2, 648) && s.in(3, 585)) return s.withValue(127);
  return s.groupEnd();
}

int rule102(BreathScan& s) {
  return s.i() - 2 >= s.start() && s.in(-1, 106) && s.in(-2, 270) ? s.groupEnd() : s.none();
}

int rule103(BreathScan& s) {
  if (s.lex(0, "fwa") || s.i() + 4 > s.end()) return s.none();
  const bool adverb = s.category(1) == 71 || s.category(1) == 72 || s.text(1, "aussi");
  // The adverb condition belongs to the three-set chain alone. A set 245 word at offset 2 is
  // enough by itself, though offset 4 must still exist.
  if ((s.in(2, 648) && s.in(3, 270) && s.in(4, 665) && adverb) || s.in(2, 245)) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

// The project's own: a group end unless the group would hold one word.
int rule104(BreathScan& s) { return s.i() > s.currentFirst() ? s.groupEnd() : s.none(); }

int rule105(BreathScan& s) { return s.i() - 1 >= s.start() && s.in(-1, 227) ? s.groupEnd() : s.none(); }

int rule106(BreathScan& s) {
  if (s.i() - 2 < s.start()) return s.none();
  if ((s.in(-1, 621) && s.in(-2, 227)) || (s.in(0, 529) && s.in(-1, 227) && s.in(-2, 391))) return s.groupEnd();
  return s.none();
}

int rule107(BreathScan& s) {
  if (s.text(0, "avoir") || s.textOrLex(0, "{88}tre", "{AB}tr{B0}")) return s.none();
  return s.groupEnd();
}

// The project's own: a group end when two words or more follow.
int rule108(BreathScan& s) { return s.i() + 3 <= s.end() ? s.groupEnd() : s.none(); }

int rule109(BreathScan& s) {
  if (s.i() + 4 <= s.end() && s.in(2, 248) && s.in(3, 106) && s.in(4, 270)) {
    s.skip(3);
    return s.groupEnd();
  }
  return s.none();
}

int rule110(BreathScan& s) {
  // The pattern is that of rule109 with a set 391 word inserted at offset 3, so the bound, the
  // later offsets and the skip each grow by one.
  if (s.i() + 5 <= s.end() && s.in(2, 248) && s.in(3, 391) && s.in(4, 106) && s.in(5, 270)) {
    s.skip(4);
    return s.groupEnd();
  }
  return s.none();
}

int rule111(BreathScan& s) {
  // This stop takes priority over the set 106 test, so the special case holds even when the next
  // pattern would match.
  if (s.i() - 1 >= s.start() && s.in(-1, 598) && s.lex(0, "bo")) return s.stop();
  if (s.i() + 2 <= s.end() && s.in(2, 106)) {
    s.skip(1);
    return s.groupEnd();
  }
  return s.none();
}

int rule113(BreathScan& s) {
  const int i = s.i(), e = s.end();
  // The result is held rather than returned at once because the relabelling of the last closed
  // group below must run whether the word pattern matched or not.
  int result = 0;
  if (i - 1 >= s.start() && i + 3 <= e && s.in(2, 604)) {
    // Set 255 is tested before set 391, so a word in both takes the first branch and the run of
    // 391 words is not followed.
    if (s.in(2, 255)) {
      result = s.in(3, 649) ? 1 : 0;
    } else if (s.in(2, 391)) {
      int k = 2;
      while (i + k <= e && s.in(k, 391)) ++k;
      result = s.in(k, 106) ? 1 : 0;
    } else {
      result = s.in(3, 54) ? 1 : 0;
    }
  }
  if (s.closed() && s.lastClosed().value == 131) {
    bool linked = false;
    // The words from the last one of the closed group up to the one before the current are
    // checked. With last at 5 and i at 8 these are words 5 to 7, or offsets -3 to -1. One set 444
    // word among them keeps the group unchanged.
    for (int w = s.lastClosed().last; w <= i - 1; ++w) linked = linked || s.in(w - i, 444);
    if (!linked) {
      s.lastClosed().value = 114;
      // setRule(130) accompanies the new value 114 and does not alter this call's result, which is
      // still the one worked out above.
      s.setRule(130);
    }
  }
  return result;
}

int rule114(BreathScan& s) {
  const int i = s.i();
  if (i - 1 >= s.start() && i + 3 <= s.end() && !s.text(0, "comme") && s.in(-1, 579) && s.in(2, 604) &&
      s.in(3, 54)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule115(BreathScan& s) {
  return !s.text(0, "tout") && s.i() + 2 <= s.end() && s.in(2, 275) ? s.groupEnd() : s.none();
}

int rule116(BreathScan& s) { return s.i() + 2 <= s.end() && s.in(2, 391) ? s.groupEnd() : s.none(); }

int rule117(BreathScan& s) {
  const int i = s.i(), e = s.end();
  if (i - 1 >= s.start() && i + 2 <= e && s.in(-1, 295) && s.in(2, 119)) return s.groupEnd();
  if (i + 3 <= e && (s.in(3, 268) || s.in(3, 269))) {
    s.skip(2);
    return s.groupEnd();
  }
  return s.none();
}

int rule118(BreathScan& s) {
  const int i = s.i(), st = s.start();
  if (!(s.in(1, 606) || (i + 2 <= s.end() && s.in(2, 606)))) return s.none();
  // The strict comparison leaves room for offset -3, read in the next line: with start at 0, i
  // must be at least 3. Once a set 268 word is found, the set 265 tests below are not reached.
  if (i - 2 > st && (s.in(-1, 268) || s.in(-2, 268))) {
    return s.in(-2, 529) || s.in(-3, 529) ? s.groupEnd() : s.none();
  }
  if ((i - 1 > st && s.in(-1, 265)) || (i - 2 > st && s.in(-2, 265))) return s.groupEnd();
  return s.none();
}

int rule119(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 5 <= s.end() && s.in(-1, 579))) return s.none();
  if (!s.text(0, "pas") && !s.text(0, "plus")) return s.groupEnd();
  // For "pas" and "plus" the end can move forward. With a set 106 word at offset 2 and a set 375
  // word at offset 3, it is placed after offset 2, just before the latter; without the 375 word
  // there is none.
  if (s.in(2, 106)) return s.in(3, 375) ? s.groupEndAfter(2) : s.none();
  return s.text(1, "pourquoi") ? s.groupEndAfter(1) : s.groupEnd();
}

int rule120(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (!s.in(1, 606)) return i + 2 <= e && s.in(2, 606) ? s.groupEnd() : s.none();
  if (i + 3 <= e && (s.category(1) == 97 || (s.category(0) == 80 && s.category(1) == 100))) {
    return s.groupEndAfter(1);
  }
  if (i - 1 < st) return s.none();
  if ((s.flags(0) & 0x10) != 0) return s.groupEnd();
  // Four words are needed behind and more than four ahead. With start at 0 and end at 12, only
  // words 4 to 7 get past this line.
  if (i - 4 < st || i + 4 >= e) return s.none();
  if (s.in(-1, 605) && s.in(-2, 605) && !s.in(3, 606) && !s.in(4, 606)) return s.groupEnd();
  return s.none();
}

int rule121(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  if (!(i - 1 >= st && s.in(-1, 255)) || s.lex(-1, "osi")) return s.none();
  if (IsComparative4(s, -1)) {
    // A comparative before the current word stops the rule when it opens the range, follows a set
    // 444 word, is near the end, or has a set 648 word at offset 2. Otherwise the group ends as
    // for any other set 255 word.
    if (i - 2 < st || s.in(-2, 444) || i + 2 >= e || s.in(2, 648)) return s.stop();
    return s.groupEnd();
  }
  return s.groupEnd();
}

int rule122(BreathScan& s) { return s.i() + 4 <= s.end() && s.in(2, 606) ? s.groupEnd() : s.none(); }

int rule123(BreathScan& s) {
  if (s.lex(0, "s{B2}t{AB}z{B0}") && s.category(1) == 66 && s.i() + 3 <= s.end() && s.in(3, 316)) return s.stop();
  return s.groupEnd();
}

int rule124(BreathScan& s) {
  const int i = s.i();
  if (i - 2 >= s.start() && i + 2 < s.end() && s.in(-2, 444) && s.in(-1, 606) && !s.in(2, 586)) return s.groupEnd();
  return s.none();
}

int rule125(BreathScan& s) {
  const int i = s.i();
  // This is rule124 with a set 647 word inserted before the current one, so the two look-back sets
  // move one place further.
  if (i - 3 >= s.start() && i + 2 < s.end() && s.in(-3, 444) && s.in(-2, 606) && s.in(-1, 647) && !s.in(2, 586)) {
    return s.groupEnd();
  }
  return s.none();
}

int rule126(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 3 <= s.end() && s.in(-1, 607) && s.in(-2, 607))) return s.none();
  // Keeps ends apart: with the last closed group finishing at word 5, word 8 gives none and word 9
  // gives an end. With no closed group there is nothing to keep away from.
  if (!s.closed() || i - s.lastClosed().last > 3) return s.groupEnd();
  return s.none();
}

int rule127(BreathScan& s) {
  if (s.i() == s.start() || s.lex(0, "sa")) return s.none();
  if (!s.in(1, 391) || (s.i() + 2 <= s.end() && s.in(2, 393))) return s.groupEnd();
  return s.none();
}

int rule128(BreathScan& s) { return s.i() + 2 <= s.end() && s.in(2, 611) ? s.groupEnd() : s.none(); }

int rule129(BreathScan& s) { return s.syllables(1) > 1 ? s.groupEnd() : s.none(); }

int rule130(BreathScan& s) {
  const int i = s.i(), st = s.start(), e = s.end();
  // Tested before the range checks, so value 74 can be carried on even close to the start or end.
  if (s.in(1, 269) && s.closed() && s.lastClosed().value == 74) return s.withValue(74);
  if (i - 3 < st || i + 5 > e) return s.none();
  // "pourquoi" is handled before the exclusions in the next line, which therefore cannot block it.
  if (s.text(1, "pourquoi")) return s.groupEndAfter(1);
  if (s.text(-1, "aussi") || s.in(2, 252) || s.in(3, 664) || s.in(4, 270)) return s.none();
  if (s.closed() && s.lastClosed().value == 81 && !s.lex(1, "ki")) {
    // Turns the absolute position of the first word after the closed group into an offset: with
    // last at 5 and i at 8 it is 6 - 8 = -2.
    const int after = s.lastClosed().last + 1 - i;
    if (s.in(after, 647) && s.in(after, 529)) {
      s.replaceLastClosed();
      return s.withValue(81);
    }
  }
  return s.groupEnd();
}

// The project's own: a group end before a word of more than one syllable
// when two words or more follow.
int rule131(BreathScan& s) {
  return s.i() + 3 <= s.end() && s.syllables(1) > 1 ? s.groupEnd() : s.none();
}

int rule132(BreathScan& s) {
  // The excluded words are compared by lex() when setN() is true and by text() otherwise, so an
  // added exclusion needs both forms.
  const bool set = s.setN() ? s.lex(0, "miz{B0}") || s.lex(0, "r{AF}miz{B0}")
                            : s.text(0, "mise") || s.text(0, "remise");
  if (s.i() + 3 <= s.end() && !s.text(0, "tout") && !set && !s.in(2, 263) && s.in(3, 375)) return s.groupEnd();
  return s.none();
}

int rule133(BreathScan& s) {
  return s.i() + 3 <= s.end() && s.in(2, 413) && s.in(3, 375) ? s.groupEnd() : s.none();
}

int rule134(BreathScan& s) {
  if (s.i() + 4 <= s.end() && !s.lex(2, "o{B7}urd{B5}i") && !s.text(2, "demain") && s.in(2, 413)) {
    return s.groupEnd();
  }
  return s.none();
}

// The project's own: a group end when the word after next opens a clause
// (set 606) and the group is not left with a lone word.
int rule135(BreathScan& s) {
  return s.i() > s.currentFirst() && s.i() + 2 <= s.end() && s.in(2, 606) ? s.groupEnd() : s.none();
}

int rule136(BreathScan& s) {
  return s.i() + 3 <= s.end() && s.in(2, 469) && s.in(3, 119) ? s.groupEnd() : s.none();
}

int rule137(BreathScan& s) {
  return s.i() + 4 <= s.end() && s.in(2, 612) && s.in(3, 273) ? s.groupEnd() : s.none();
}

int rule138(BreathScan& s) {
  const int i = s.i();
  if (i + 3 > s.end()) return s.none();
  if (s.lex(2, "t{AB}lk{AA}") || s.lex(2, "t{AB}lk")) return s.groupEndAfter(1);
  if (!s.in(2, 375) || s.in(3, 436) || s.in(3, 571)) return s.none();
  if ((s.flags(1) & 0x10) != 0) {
    // At word 0 there is no earlier word to end a group after, so this case skips and returns
    // none() instead of using offset -1 as below.
    if (i == 0) {
      s.skip(2);
      return s.none();
    }
    s.skip(1);
    return s.groupEndAfter(-1);
  }
  // These exclusions apply only when the next word lacks flag 0x10, since the flagged case has
  // already returned.
  if (s.in(2, 677) || s.lex(2, "de") || s.lex(2, "dy")) return s.none();
  s.skip(1);
  return s.groupEnd();
}

int rule139(BreathScan& s) {
  const int i = s.i();
  if (!(i - 1 >= s.start() && i + 4 <= s.end() && !s.lex(0, "fas{B3}") && !s.lex(0, "manj{AB}r{B0}"))) {
    return s.none();
  }
  if (s.in(4, 54) && (s.in(2, 649) || (s.in(2, 530) && s.in(3, 106)))) return s.groupEnd();
  return s.none();
}

int rule140(BreathScan& s) {
  if (s.i() + 4 < s.end() && InAdjList(s, 2) && s.in(3, 375) && !s.in(4, 103)) {
    s.skip(3);
    return s.groupEnd();
  }
  return s.none();
}

int rule141(BreathScan& s) {
  return s.i() + 3 <= s.end() && s.in(2, 604) && s.in(3, 54) ? s.groupEnd() : s.none();
}

int rule142(BreathScan& s) {
  // Only when setN() is true must the current word qualify, through set 119, or set 316 after a
  // word in raw set 899. Otherwise the pattern ahead decides alone.
  if (s.setN() && !(s.in(0, 119) || (s.in(0, 316) && s.i() - 1 >= s.start() && s.inRaw(-1, 899)))) {
    return s.none();
  }
  if (s.i() + 4 <= s.end() && s.in(2, 604) && (s.in(3, 621) || s.in(3, 649))) return s.groupEnd();
  return s.none();
}

int rule143(BreathScan& s) {
  const int i = s.i(), st = s.start();
  if (!(i + 5 < s.end() && s.in(3, 621) && s.in(4, 621))) return s.none();
  // For the second word of the range a set 413 word before it is enough. Further in, that word
  // must itself follow a set 642 word, or one of the other tests must hold. The first word never
  // matches.
  if (i - 1 == st) return s.in(-1, 413) ? s.groupEnd() : s.none();
  if (i - 2 >= st) {
    if ((s.in(-1, 413) && s.in(-2, 642)) || s.in(-1, 657) || s.textOrLex(-1, "{88}tre", "{AB}tr{B0}") ||
        s.text(-1, "avoir")) {
      return s.groupEnd();
    }
  }
  return s.none();
}

int rule144(BreathScan& s) {
  return s.i() + 4 <= s.end() && s.in(2, 255) && s.in(3, 413) && s.in(4, 151) ? s.groupEnd() : s.none();
}

int rule145(BreathScan& s) {
  const int i = s.i();
  // A set 263 word of six or more syllables is accepted before the five-word bound, so it also
  // counts near the end.
  if (i + 2 <= s.end() && s.in(2, 263) && s.syllables(2) > 5) return s.groupEnd();
  if (i + 5 > s.end()) return s.none();
  if (!s.in(2, 158)) return s.in(2, 529) && s.in(3, 619) ? s.groupEnd() : s.none();
  if ((s.in(3, 453) && s.in(4, 618)) || (s.in(3, 273) && s.in(4, 158)) ||
      (s.in(3, 453) && s.in(4, 592) && s.in(5, 252))) {
    return s.groupEnd();
  }
  return s.none();
}

int rule146(BreathScan& s) {
  const int i = s.i();
  // The set and the lookup method both depend on setN(): raw set 153 with inRaw(), or set 95 with
  // in().
  const bool opens = s.setN() ? s.inRaw(2, 153) : s.in(2, 95);
  if (!(i + 3 <= s.end() && opens)) return s.none();
  // When the next word is in the adjective list, set 671 at offset 3 decides alone and the tests
  // further down are not tried.
  if (InAdjList(s, 1)) {
    if (!s.in(3, 671)) return s.none();
    s.skip(2);
    return s.groupEnd();
  }
  if (!s.in(3, 635) && !s.in(3, 648)) return s.none();
  // The end moves to after offset 2 when the word at offset 3 is "de" or in set 245, provided more
  // than one word follows it and the next is not in set 649. Otherwise it stays at the current
  // word.
  if ((s.in(3, 245) || s.lex(3, "de")) && i + 4 < s.end() && !s.in(4, 649)) return s.groupEndAfter(2);
  return s.groupEnd();
}

int rule147(BreathScan& s) {
  const int i = s.i();
  if (!(i - 2 >= s.start() && i + 5 <= s.end() && (s.lex(-1, "o") || s.lex(-1, "{B4}")) && s.in(-2, 568))) {
    return s.none();
  }
  // The exclusions differ with distance: a set 646 word at offset 3 is rejected only by set 649
  // after it, one at offset 4 by set 436 as well.
  if ((s.in(3, 646) && !s.in(4, 649)) || (s.in(4, 646) && !s.in(5, 436) && !s.in(5, 649))) return s.groupEnd();
  return s.none();
}

int rule148(BreathScan& s) {
  if (s.i() + 4 <= s.end() && (s.in(3, 646) || (s.in(3, 119) && s.in(4, 646)))) return s.groupEnd();
  return s.none();
}

int rule149(BreathScan& s) {
  if (s.lex(0, "tire") || s.i() + 5 > s.end()) return s.none();
  if ((s.in(2, 119) && s.in(3, 646)) || (s.in(3, 119) && s.in(4, 646))) return s.groupEnd();
  return s.none();
}

int rule150(BreathScan& s) {
  const int i = s.i();
  if (i + 2 <= s.end() && s.in(2, 270) &&
      ((!s.closed() && i <= 2) || (s.closed() && i - s.lastClosed().last <= 2))) {
    return s.groupEndAfter(1);
  }
  return s.groupEnd();
}

// The project's own: a group end before a long word two words on.
int rule151(BreathScan& s) {
  return s.i() + 3 <= s.end() && s.syllables(2) > 2 ? s.groupEnd() : s.none();
}

int rule152(BreathScan& s) {
  if (s.i() + 4 > s.end()) return s.none();
  return s.in(0, 648) && s.in(2, 648) ? s.groupEndAfter(2) : s.groupEnd();
}

using Rule = int (*)(BreathScan&);

// The position in the table is the rule number less 51, so the order is part of the meaning: rule
// 95 is entry 44. A rule without its own function must keep a placeholder such as always_end.
constexpr Rule kBankC[] = {
    rule51, rule52, rule53, rule54, rule55, rule56, rule57, rule58, rule59,     rule60,  rule61, rule62, rule63,
    rule64, rule65, rule66, rule67, rule68, rule69, rule70, rule71, rule72,     rule73,  rule74, rule75, rule76,
    rule77, rule78, rule79, rule80, rule81, rule82, rule83, rule84, rule85,     rule86,  rule87, rule88, rule89,
    rule90, rule91, rule92, rule93, rule94, always_end, rule96, rule97, always_end, rule99, rule100};
// Counts from rule 101 in the same way, with rule 112 at entry 11.
constexpr Rule kBankD[] = {
    rule101, rule102, rule103, rule104, rule105, rule106, rule107, rule108, rule109, rule110, rule111,
    always_end, rule113, rule114, rule115, rule116, rule117, rule118, rule119, rule120, rule121, rule122,
    rule123, rule124, rule125, rule126, rule127, rule128, rule129, rule130, rule131, rule132, rule133,
    rule134, rule135, rule136, rule137, rule138, rule139, rule140, rule141, rule142, rule143, rule144,
    rule145, rule146, rule147, rule148, rule149, rule150, rule151, rule152};

// The sizes catch a dropped or added entry at compile time, but not two entries that have changed
// places.
static_assert(sizeof kBankC / sizeof kBankC[0] == 50);
static_assert(sizeof kBankD / sizeof kBankD[0] == 52);

}  // namespace

// There is no range check, so rule() must be 51 to 100 on entry; rule 73, for instance, runs entry
// 22.
int BreathRulesC(BreathScan& s) { return kBankC[s.rule() - 51](s); }
// Needs rule() from 101 to 152. The entry is chosen before the call, so the setRule(130) inside
// rule113 does not redirect the call in progress.
int BreathRulesD(BreathScan& s) { return kBankD[s.rule() - 101](s); }
