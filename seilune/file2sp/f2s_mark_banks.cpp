// The rule banks of the prosodic marking: the boundary after an ordinary
// word, the boundaries of a group around a word of the class words (verbs
// and what hangs on them), the start of an exclamation and the
// interrogative phrase of a question.
#include "seilune/file2sp/f2s_markrun.h"

namespace {

// Mark m on the last word of a run, or on the boundary before it when that
// word is an elided clitic (the clitic is glued to what follows).
void mark_run_end(F2sMarkRun& run, int end, int m, bool cliticBefore = true) {
  // An elided clitic moves the mark to end - 1, so a caller whose run may consist of that one word
  // passes cliticBefore as false to keep the mark from landing before the run.
  if (cliticBefore && run.elidedClitic(end)) {
    run.setMark(end - 1, m);
  } else {
    run.setMark(end, m);
  }
}

// The last word of the run of words of condition set s from `from`, not
// beyond `limit`.
int run_end(const F2sMarkRun& run, int from, int limit, int a, int n) {
  // The word at `from` is taken without a test, so the result is at least `from`, even when `from`
  // lies beyond the limit. From 3 with words 4 and 5 in the set and 6 outside it the result is 5,
  // or 4 when the limit is 4.
  int e = from;
  while (e + 1 <= limit && run.in(e + 1, a, n)) ++e;
  return e;
}

bool interrogative(const F2sMarkRun& run, int w) { return run.in(w, 633, 879) || run.interrogativeText(w); }

}  // namespace

// F and L are the first and last word of the group. The tests form a chain in which the first
// match decides, so their order is part of the rules; the mark is written once at the end, and 0
// remains if no case sets one.
void MarkPlainWord(F2sMarkRun& run, int F, int L, bool weak, int strength, int w) {
  if (!run.word(w)) return;
  int m = 0;
  const bool capitalOpener = run.capital0() && (run.in(0, 529, 598) || run.in(0, 554, 800));
  if (w == 0 && (run.in(0, 192) || run.in(0, 263) || capitalOpener)) {
    m = 66;
  } else if (run.in(w, 554, 800) && !weak && run.capital0() &&
             ((w == 1 && run.in(0, 629, 875)) || (w == 2 && run.in(0, 629, 875) && run.mark(1) != 39))) {
    // Only word 1 or 2 of a sentence gets here, and word 2 only if word 1 did not already take 39.
    // A following word of set 273 that is not the last of the group changes 39 to 48.
    m = w + 1 < L && run.in(w + 1, 273) ? 48 : 39;
  } else if (run.in(w, 529, 598) && run.syllables(w) > 3) {
    m = 43;
  } else if (w + 1 <= L && run.in(w + 1, 630, 876)) {
    // Before a word that closes a phrase: 34 or 35 by the mark before.
    if (run.markBefore(w) == 5 && w - 1 >= F && run.syllables(w) == 1) run.setMark(w - 1, 0);
    // Read after the line above may have cleared a 5 on the word before, so the choice between 34
    // and 35 starts from the cleared boundary.
    const int before = run.markBefore(w);
    if (w == F + 1 && weak) {
      m = 35;
    } else if (w > F && run.inMarkSet(before, 60, 55)) {
      m = 35;
    } else if (w > F && run.inMarkSet(before, 61, 56)) {
      m = 34;
    } else {
      m = strength == 4 ? 34 : 35;
    }
    // When the word before has no mark and the one before that has 34, the earlier mark becomes
    // 35, but only inside the group and at strength 4.
    if (w - 1 > F && strength == 4 && run.markBefore(w) == 0 && run.mark(w - 2) == 34) run.setMark(w - 2, 35);
    // The weak shift comes before the test for set 273, which changes its outcome: a plain 34
    // becomes 8, whereas a weak one is already 64 and so becomes 43, as 35 and 65 do.
    if (weak) m += 30;
    if (w + 1 < L && run.in(w + 1, 273)) m = m == 34 ? 8 : 43;
  } else if (w + 1 <= L && run.in(w + 1, 614, 860) && !run.in(w, 620, 866)) {
    m = w < 2 ? 74 : 47;
  } else {
    // A one-syllable word followed by another of the same set, with at least one more word left in
    // the group, is kept from the usual 5 or 70 and falls to the 36 branch.
    const bool excepted = run.syllables(w) == 1 && run.in(w, 554, 800) && w + 2 <= L && run.in(w + 1, 554, 800);
    if ((w == 0 || !run.in(w, 192)) && !excepted) {
      m = run.in(w, 263) ? 70 : 5;
    } else if (!run.lexIs(w, "k\xABlk\xB0")) {
      m = 36;
    }
  }
  run.setMark(w, m);
  // Runs last because it overrides whatever was chosen above: no boundary remains before a word
  // with flag 0x10, unless that word is in set 375, when the present word has fewer than four
  // syllables.
  if (w + 1 <= L && (run.flags(w + 1) & 0x10) != 0 && run.syllables(w) < 4 && !run.in(w + 1, 375)) run.setMark(w, 0);
}

// Returns the index of the first word after the part handled here. When word 0 is not in set 407
// nothing is marked and run.q0 is returned unchanged; the category pair 77 and 3 also sets no mark
// and gives 3.
int MarkExclamation(F2sMarkRun& run, int L0) {
  if (run.category(0) == 77 && run.category(1) == 3) return 3;
  if (!run.in(0, 407)) return run.q0;
  // From here on d is the last word taken and a the one after it. Word 1 joins word 0 when it has
  // flag 0x10 and is in set 368 or 738, so the mark 14 goes after the pair.
  int d = (run.flags(1) & 0x10) != 0 && run.in(1, 368, 738) ? 1 : 0;
  run.setMark(d, 14);
  int a = d + 1;
  if (run.in(a, 261) || run.in(a, 629, 875)) {
    if (a > L0) {
      d = a;
    } else {
      // If the second word of the run is in set 368 or 738, counting starts there and the first is
      // passed over. With d = 0, word 2 in that set and word 3 in 261, the run ends at 3, which
      // takes 29, and a becomes 4.
      const int start = run.in(d + 2, 368, 738) ? d + 2 : a;
      d = run_end(run, start, L0, 261, 261);
    }
    a = d + 1;
    mark_run_end(run, d, 29);
  }
  if (a <= L0 && run.in(a, 106)) {
    d = run_end(run, a, L0, 106, 106);
    a = d + 1;
    const bool long0 = SyllablesBetween(run.c->breathGroups[0].first, run.c->breathGroups[0].last, run.c) > 15;
    // 52 needs a sentence of one breath group with more than 15 syllables and a following word of
    // set 647 or 893 inside L0; otherwise the boundary gets 15.
    run.setMark(d, run.c->groupLast == 0 && a <= L0 && run.in(a, 647, 893) && long0 ? 52 : 15);
  }
  return a;
}

namespace {

// Step 1 of the question: the interrogative phrase (q1 .. q2, q3, q4) or
// the inversion t; returns t (-1 none).
int find_interrogative(F2sMarkRun& run, int L0) {
  const int lastWord = run.count() - 1;
  for (int i = 0; i < lastWord; ++i) {
    int j = i;
    if (run.in(i, 635, 881) && interrogative(run, i + 1)) {
      run.q1 = i;
      run.q2 = j = i + 1;
    }
    if (interrogative(run, j)) run.q2 = j;
    // An inversion ends the search at once, even if q2 was set just above, and its index is the
    // return value.
    if ((run.in(j, 261) || run.in(j, 516, 675)) && (run.in(j + 1, 265) || run.in(j + 1, 636, 882))) return j;
    int k = j;
    // The phrase ends the first breath group, so a second one is looked for just beyond it. Each
    // branch moves k away from q2, which makes the two tests on q2 == k below fail, so the phrase
    // found is kept.
    if (run.q2 == j && (j == 0 || j == 1) && j == L0) {
      if (run.in(j + 2, 635, 881) && interrogative(run, j + 3)) {
        run.q1 = j + 2;
        run.q4 = k = j + 3;
      } else if (interrogative(run, j + 2)) {
        run.q4 = k = j + 2;
      } else {
        k = j + 2;
      }
    }
    if (k >= 1 && k + 1 < lastWord && run.q2 == k &&
        (run.in(k + 1, 245) || run.in(k + 1, 240) || run.in(k + 1, 568, 814))) {
      run.q3 = k;
      GroupMark& g0 = run.c->groupMarks[0];
      if (run.in(k + 1, 245) && k + 2 == L0 && g0.subMark == 0) g0.subMark = 13;
    }
    if (run.q2 == k) {
      // m is the first word of the phrase. A phrase at word 4 is kept only if word 3 is in set 568
      // or 814 or has category 80 and word 4 is not in set 270; otherwise q1 and q2 go back to -1
      // and the search goes on. At words 0 and 1 the word before is not examined.
      const int m = run.q1 >= 0 ? k - 1 : k;
      if ((m >= 1 && run.in(m, 270)) || (m - 1 > 0 && !run.in(m - 1, 568, 814) && run.category(m - 1) != 80)) {
        run.q1 = run.q2 = -1;
      }
    }
    if (run.q2 >= 0) break;
  }
  return -1;
}

// Step 5: the verb of a question opened by an inversion or a clitic run.
void question_verb(F2sMarkRun& run, int L0, int p, int t) {
  bool shifted = false;
  if ((run.flags(p + 1) & 0x10) != 0) {
    ++p;
    shifted = true;
  }
  if (t >= 0) {
    run.setMark(t, 30);
    run.q0 = t + 1;
    return;
  }
  // x runs to the last word that hangs on the verb, first over set 556 or 802, then over the three
  // listed forms. If it does not move, or the verb was shifted, the mark is 13, otherwise 30.
  int x = p;
  while (run.in(x + 1, 556, 802)) ++x;
  while (run.lexIs(x + 1, "pa") || run.lexIs(x + 1, "de\xB7" "a") || run.lexIs(x + 1, "d\xB3k")) ++x;
  run.setMark(x, x == p || shifted ? 13 : 30);
  const int reached = x;
  int q0 = x + 1;
  if (run.in(q0, 529, 598)) run.setMark(q0++, 29);
  if (run.in(q0, 261)) {
    const int start = run.in(q0 + 1, 368, 738) ? q0 + 1 : q0;
    const int end = run_end(run, start, L0, 261, 261);
    mark_run_end(run, end, 29);
    // Another group follows the verb, so the 13 or 30 given above is replaced by 14, and 29 closes
    // the new run.
    run.setMark(reached, 14);
    q0 = end + 1;
  }
  if (run.in(q0, 106)) {
    const int end = run_end(run, q0, L0, 106, 106);
    run.setMark(end, 15);
    // The run of set 648 is measured from the same start q0. If it ends on the same word as the
    // run of set 106, its 33 replaces the 15 just set.
    if (run.category(end + 1) == 74 && run.in(q0, 648, 894)) run.setMark(run_end(run, q0, L0, 648, 894), 33);
  }
  run.q0 = q0;
}

}  // namespace

void MarkQuestion(F2sMarkRun& run, int L0) {
  int t = -1;
  // The search runs only while q2 is unknown; with q2 already set, t stays -1 and question_verb
  // takes its path without an inversion.
  if (run.q2 < 0) t = find_interrogative(run, L0);
  if (run.q2 >= 0 && run.q2 != run.count() - 2) run.yesNoA = true;
  const bool opener = run.in(0, 273);
  if (opener && run.lexIs(1, "si")) {
    run.q0 = 2;
    run.yesNoA = true;
    run.setMark(1, 10);
  }
  if (opener) run.setMark(0, 6);
  int p = (opener ? 1 : 0) + (run.elidedClitic(0) ? 1 : 0);
  // The clitic run before the verb.
  if (run.category(p) == 81 && !run.in(p + 1, 391)) {
    ++p;
  } else if (run.in(p, 391) && !run.in(p, 516, 675)) {
    const int end = run_end(run, p, L0, 391, 391);
    // A run of one word passes false, so its mark stays on p; moving it back would put it on p -
    // 1, outside the run.
    mark_run_end(run, end, 29, end > p);
    p = end + 1;
  }
  if (run.in(p, 407)) {
    question_verb(run, L0, p, t);
    run.question = false;
  }
  // The remaining cases apply only while q0 is unset, so an opening already settled above is not
  // marked twice. This one covers no interrogative, or one beyond word 1; the next covers word 0
  // or 1.
  if (run.q0 < 0 && (run.q2 < 0 || run.q2 > 1)) {
    const int i = run.in(0, 635, 881) ? 1 : p;
    if (run.in(i, 669, 915)) {
      run.yesNoA = true;
      run.q0 = i + 1;
      if (run.in(i + 1, 444)) {
        // The long form ends two words later: with i = 1 the mark 11 goes on word 4 and q0 becomes
        // 5, otherwise on word 2 with q0 = 3.
        const bool longer = L0 > 3 && run.in(i + 2, 636, 882) && run.in(i + 3, 119) && run.in(i + 4, 644, 890);
        const int x = longer ? i + 3 : i + 1;
        run.setMark(x, 11);
        run.q0 = x + 1;
      } else if (run.syllables(i + 1) == 1) {
        run.yesNoB = true;
        run.setMark(i + 1, 20);
        run.q0 = i + 2;
        run.yesNoA = false;
      } else {
        run.setMark(i, 10);
      }
    }
    run.continuation = false;
  }
  if (run.q0 < 0 && (run.q2 == 0 || run.q2 == 1)) {
    run.continuation = false;
    run.yesNoA = true;
    int anchor = run.q2;
    if (anchor + 1 <= L0 && (run.lexIs(anchor + 1, "\xABs\xB0") || run.lexIs(anchor + 1, "d\xB3k"))) ++anchor;
    if (run.elidedClitic(0) && run.in(anchor + 1, 629, 875)) {
      run.setMark(anchor + 1, 29);
      run.q0 = anchor + 2;
    } else {
      run.setMark(anchor, 10);
      run.q0 = anchor + 1;
    }
    if (run.q0 <= L0 && run.in(run.q0, 529, 598)) run.setMark(run.q0++, 29);
  }
  // q0 may have run one past the first breath group; r brings it back by one. With L0 = 4 and q0 =
  // 5, r is 4, and that value is stored in q0 at the end.
  const int r = run.q0 <= L0 ? run.q0 : run.q0 - 1;
  const int before = run.markBefore(r);
  GroupMark& g0 = run.c->groupMarks[0];
  if ((before == 13 || before == 10 || before == 15) && g0.code > F2S_GROUP_THRESHOLD && g0.code != 240) {
    g0.code = 205;
    g0.subMark = 14;
    if (run.q2 == L0) g0.code = 105;
  }
  if (r == L0 && run.mark(r) == 13) run.q1 = run.q2 = run.q4 = -1;
  run.q0 = r;
}

namespace {

// The closing rules of a class word's marking on the word r it ended at.
void close_class_word(F2sMarkRun& run, int F, int L, int g, bool weak, int r) {
  const int m = run.mark(r);
  // Marks 55 and 51 survive the two sentence-opening rules. The later rule giving 75 spares only
  // 55, so a 51 on the first word of a group can still be replaced.
  const bool kept = m == 55 || m == 51;
  if (r == 0 && run.capital0() && !kept) {
    run.setMark(0, 66);
  } else if (r <= 2 && run.capital0() && !kept && (run.in(0, 240, 923) || run.in(0, 516, 675))) {
    run.setMark(r, 39);
  } else if (r == F && m != 55 && !run.in(r, 275) && g > 0 && run.c->groupMarks[g - 1].subMark != 0) {
    run.setMark(r, 75);
  } else if (m == 3 || m == 13 || m == 4) {
    // Below 15 syllables the mark changes only if weak, 4 to 64 and 3 or 13 to 63. From 15 on it
    // becomes 51, unless one of the next three words within the group is in set 106.
    if (SyllablesBetween(F, L, run.c) < 15) {
      if (weak) run.setMark(r, m == 4 ? 64 : 63);
    } else {
      bool noun = false;
      for (int k = r + 1; k <= r + 3 && k <= L; ++k) noun = noun || run.in(k, 106);
      if (!noun) run.setMark(r, 51);
    }
  }
}

// A class word that is not a verb form of set 444: nouns and the words
// around them.
int mark_class_other(F2sMarkRun& run, int F, int L, int strength, int w) {
  if (run.in(w, 106) || run.in(w, 316)) {
    // A second word of set 106 is taken along, so the returned index can be one past the word
    // passed in.
    if (w + 1 <= L && run.in(w + 1, 106)) ++w;
    int m = 51;
    if (SyllablesBetween(F, L, run.c) < 14) {
      const bool closing = w + 1 <= L && (run.in(w + 1, 564, 810) || run.in(w + 1, 316));
      m = closing && w > F && run.in(w - 1, 375) ? 34 : closing ? 4 : strength;
    }
    run.setMark(w, m);
    // Two equal marks in a row are not left standing: the earlier one becomes 64.
    if (w > F && run.mark(w) == run.markBefore(w)) run.setMark(w - 1, 64);
    return w;
  }
  if (!run.in(w, 275)) return w;
  if (run.in(w, 274)) {
    run.setMark(w, 55);
    return w;
  }
  const int n = w + 1;
  if (n <= L && run.in(n, 316)) {
    run.setMark(w, 55);
  } else if (n <= L && run.category(n) == 74) {
    run.setMark(n, 55);
    return n;
  } else if (n <= L && run.in(n, 564, 810)) {
    run.setMark(w, 4);
  } else if (n <= L && run.in(n, 273)) {
    run.setMark(w, 51);
  } else {
    run.setMark(w, strength);
  }
  return w;
}

// The mark of a verb in a question by the marks the question left before it.
int question_verb_mark(const F2sMarkRun& run, int g, int w, int m) {
  // The code of the group before outranks the marks inside this one. After that, 10 on either of
  // the two words before w gives 22, 30 directly before it gives 22 only while m is at least two
  // words short of the group's end, and 29 gives 24.
  if (g > 0) {
    const int prev = run.c->groupMarks[g - 1].code;
    if (prev == 2 || prev == 20 || prev == 27) return 16;
  }
  const int before = run.markBefore(w);
  if ((w > 0 && (before == 10 || (before == 30 && m + 1 < run.c->breathGroups[g].last))) ||
      (w >= 2 && run.mark(w - 2) == 10)) {
    return 22;
  }
  if (w > 0 && before == 29) return 24;
  return 3;
}

bool auxiliary(const F2sMarkRun& run, int m) {
  if (run.setN) return run.in(m, 579) && run.syllables(m) <= 2;
  return (run.in(m, 562) && run.syllables(m) <= 2) || run.textIs(m, "a") || run.lexIs(m, "ila");
}

// A verb form of set 444 and the words that hang on it.
int mark_class_verb(F2sMarkRun& run, int F, int L, int g, bool weak, int strength, int w) {
  const bool hyphen = (run.flags(w) & 0x08) != 0;
  int m = w;
  if (hyphen) {
    m = w + 1;
    if (w + 2 <= L && run.lexIs(w + 2, "p\xAE")) m = w + 2;
    m = run_end(run, m, L, 557, 803);
    if (!run.questionMode) {
      // In a statement, a verb that ends within the first three words takes a following word of
      // set 106 and closes with 13; further on the general strength applies.
      if (m < 3) {
        if (m + 1 <= L && run.in(m + 1, 106)) ++m;
        run.setMark(m, 13);
      } else {
        run.setMark(m, strength);
      }
    } else {
      run.setMark(m, question_verb_mark(run, g, w, m));
    }
  }
  if (m + 1 <= L && run.in(m + 1, 103)) {
    // This has to come before the test for 22 or 13 below: a word of these sets now carries 55, so
    // the run after it is marked by length rather than with 15.
    if (run.in(m, 562, 579)) run.setMark(m, 55);
    const int e = run_end(run, m + 1, L + 1, 103, 103);
    if (run.mark(m) == 22 || run.mark(m) == 13) {
      run.setMark(e, 15);
    } else if (SyllablesBetween(F, L, run.c) < 15) {
      run.setMark(e, (e + 1 <= L && run.in(e + 1, 564, 810)) || run.q2 >= 0 ? 4 : strength);
    } else {
      run.setMark(e, 51);
    }
    return e;
  }
  int t = m;
  if (auxiliary(run, m)) {
    if (m + 1 <= L && run.lexIs(m + 1, "ete")) t = m + 1;
    run.setMark(t, 55);
  }
  for (;;) {
    const int k = t + 1;
    if (k > L) {
      // The loop normally stops at L, but a single one-syllable word of set 106 just past the
      // group is still drawn in, so the result can be L + 1.
      if (run.in(L + 1, 106) && run.syllables(L + 1) == 1) t = L + 1;
      break;
    }
    const bool carries = run.in(k, 557, 803) || (run.q2 < 0 && run.in(k, 413) && run.syllables(k) <= 2) ||
                         run.in(k, 316) || run.in(k, 256) || (run.in(k, 106) && run.syllables(k) == 1) ||
                         run.lexIs(k, "d\xB3k");
    if (!carries) break;
    t = k;
  }
  const int r = t;
  // If nothing was added after m and m already has a mark, that mark from the hyphen or auxiliary
  // step is kept.
  if (r > m || run.mark(m) == 0) {
    if (run.in(r, 271) && run.in(r - 1, 579, 825)) run.setMark(r - 1, 55);
    const int n = r + 1;
    if (n <= L && !weak && run.in(n, 629, 875) && r - 1 >= F && run.in(r - 1, 633, 879)) {
      run.setMark(r, 55);
    } else if (n <= L && run.in(n, 564, 810)) {
      run.setMark(r, 4);
    } else if (run.q2 < 0) {
      run.setMark(r, run.in(r, 255) && strength == 3 && r != L ? 13 : strength);
    } else {
      run.setMark(r, 4);
    }
  }
  // Comes last so that in a question the marks left before the verb win over the boundary chosen
  // above: 10 gives 22 and 29 gives 24.
  if (run.questionMode) {
    if ((m > 0 && run.markBefore(m) == 10) || (m >= 2 && run.mark(m - 2) == 10)) {
      run.setMark(r, 22);
    } else if (m > 0 && run.markBefore(m) == 29) {
      run.setMark(r, 24);
    }
  }
  return r;
}

}  // namespace

// The returned word is the last one covered, which may lie beyond w and even be L + 1. The closing
// rules run on that word, after its mark has been set, because they choose by the mark they find
// there.
int MarkClassWord(F2sMarkRun& run, int F, int L, int g, bool weak, int strength, int w) {
  const int r = run.in(w, 444) ? mark_class_verb(run, F, L, g, weak, strength, w)
                               : mark_class_other(run, F, L, strength, w);
  close_class_word(run, F, L, g, weak, r);
  return r;
}
