// The state of one run of the prosodic marking over a sentence and the
// word tests its rules share (f2s_marks.cpp, f2s_mark_banks.cpp).
#pragma once

#include <string_view>

#include "seilune/file2sp/f2s_marks.h"

struct F2sMarkRun {
  F2sContext* c;
  bool setN;  // table set n: the condition sets of its own numbering

  // The sentence's type.
  bool continuation = false, openQuote = false, closeQuote = false, quoteBeforeEnd = false;
  bool markA = false, markB = false, ellipsis = false;
  bool exclamation = false, strongBang = false, plainBang = false;
  bool question = false, questionMode = false, yesNoA = false, yesNoB = false;
  bool saw22 = false, final21 = false;
  bool shortContinuation = false, shortQuestion = false;
  int accentGroup = -1;
  // Question anchors (word indexes, -1 none).
  int q0 = -1, q1 = -1, q2 = -1, q3 = -1, q4 = -1;

  F2sMarkRun(F2sContext* context, bool tableSetN) : c(context), setN(tableSetN) {}

  int count() const { return c->wordCount; }
  bool word(int w) const { return w >= 0 && w < c->wordCount; }
  // Word w in the condition set numbered a in table set a, n in set n.
  bool in(int w, int a, int n) const { return WordInClass(setN ? n : a, w, c); }
  bool in(int w, int a) const { return WordInClass(a, w, c); }
  int category(int w) const { return word(w) ? c->words[w].category : -1; }
  unsigned flags(int w) const { return word(w) ? c->words[w].flags : 0u; }
  bool capital0() const { return (flags(0) & 0x40) != 0; }
  int syllables(int w) const { return word(w) ? c->words[w].syllables : 0; }
  std::string_view text(int w) const;
  bool textIs(int w, std::string_view t) const { return word(w) && text(w) == t; }
  bool interrogativeText(int w) const { return textIs(w, "comment") || textIs(w, "combien"); }
  // The word's phonetic string (empty when it has none).
  std::string_view lex(int w) const;
  bool lexIs(int w, std::string_view s) const { return word(w) && lex(w) == s; }
  // A one-phoneme clitic left by an elision (d' l' m' n' s' t' qu' j').
  bool elidedClitic(int w) const;
  int firstPhoneme(int w) const;
  int lastPhoneme(int w) const;

  // The boundary after word w; outside the sentence it reads 0 and takes
  // no mark.
  int mark(int w) const { return word(w) ? c->wordMarks[w].mark : 0; }
  int markBefore(int w) const { return mark(w - 1); }
  void setMark(int w, int m) {
    if (word(w)) c->wordMarks[w].mark = m;
  }
  void setSubMark(int w, int s) {
    if (word(w)) c->wordMarks[w].subMark = static_cast<uint8_t>(s);
  }
  bool inMarkSet(int m, int a, int n) const { return InSet(c, m, setN ? n : a); }
};

// The rule banks of the boundaries (f2s_mark_banks.cpp).
void MarkPlainWord(F2sMarkRun& run, int F, int L, bool weak, int strength, int w);
int MarkClassWord(F2sMarkRun& run, int F, int L, int g, bool weak, int strength, int w);
int MarkExclamation(F2sMarkRun& run, int L0);
void MarkQuestion(F2sMarkRun& run, int L0);
