// The breath-group rules: the scan state one rule works on, the tests its
// body combines, and the four banks of rule bodies.
#pragma once

#include "seilune/file2sp/f2s_context.h"

inline constexpr int F2S_BREATH_RULES = 153;

// One boundary of the scan: the word index i (a rule may move it), the
// rule number (a rule may change it, 153 stops the rules at this
// boundary) and the skip index (-1 none).
class BreathScan {
 public:
  BreathScan(F2sContext* context, int start, int end, bool question, bool setN)
      : m_context(context), m_start(start), m_end(end), m_question(question), m_setN(setN) {}

  F2sContext* context() const { return m_context; }
  int start() const { return m_start; }
  int end() const { return m_end; }
  bool question() const { return m_question; }
  bool setN() const { return m_setN; }

  // Word i + k inside start..end; words outside are no words.
  bool has(int k) const { return m_i + k >= m_start && m_i + k <= m_end; }
  // Word i + k in condition set c (numbered as in table set a; translated
  // for table set n); in no set outside start..end.
  bool in(int k, int c) const;
  // The same with c used as it is in both table sets.
  bool inRaw(int k, int c) const;
  int syllables(int k) const;
  int category(int k) const;
  unsigned flags(int k) const;
  // Words i + a and i + b have the same short grammatical tag (a word
  // outside start..end, or of a category without one, the empty tag).
  bool sameTag(int a, int b) const;
  // The word's text and phonetic string equal a literal written with {XX}
  // for the byte XX.
  bool text(int k, const char* literal) const;
  bool lex(int k, const char* literal) const;
  // Text literal in table set a, phonetic literal in table set n.
  bool textOrLex(int k, const char* textA, const char* lexN) const;
  bool sameText(int a, int b) const;
  const PStr* textOf(int k) const;
  const PStr* lexOf(int k) const;
  // Position of P(k) in a loaded word list (3 RuleAdj, 4 RuleJour), the
  // list's count when absent.
  int listPosition(int list, int k) const;
  int listCount(int list) const;

  // The last closed group (groupLast - 1); closed() false when none.
  bool closed() const { return m_context->groupLast > 0; }
  BreathGroup& lastClosed() const { return m_context->breathGroups[m_context->groupLast - 1]; }
  int currentFirst() const { return m_context->breathGroups[m_context->groupLast].first; }
  // The last closed group's end replaced by the next group end.
  void replaceLastClosed() const {
    if (closed()) --m_context->groupLast;
  }

  // Outcomes.
  int none() const { return 0; }
  int stop() {
    m_rule = F2S_BREATH_RULES;
    return 0;
  }
  int groupEnd() const { return 1; }
  int groupEndAfter(int k) {
    m_i += k;
    return 1;
  }
  int withValue(int v) {
    m_rule = v - 1;
    return 1;
  }
  void skip(int k) { m_skip = m_entry + k; }
  void setSkipIndex(int w) { m_skip = w; }
  void moveTo(int w) { m_i = w; }
  void setRule(int r) { m_rule = r; }

  // The boundary state.
  void enter(int i, int rule) {
    m_i = i;
    m_entry = i;
    m_rule = rule;
  }
  int i() const { return m_i; }
  int entry() const { return m_entry; }
  int rule() const { return m_rule; }
  int skipIndex() const { return m_skip; }
  void clearSkip() { m_skip = -1; }

 private:
  F2sContext* m_context;
  int m_start, m_end;
  bool m_question, m_setN;
  int m_i = 0, m_entry = 0, m_rule = 0, m_skip = -1;
};

// The word lists of the rule bodies: word i + k is one of them (by its
// text or its phonetic string, as each list says).
inline constexpr int kRuleAdjList = 3;
inline constexpr int kRuleJourList = 4;
bool IsCoordinator(const BreathScan& s, int k);     // et ou ni donc +
bool IsComparative3(const BreathScan& s, int k);    // plus moins mieux
bool IsComparative4(const BreathScan& s, int k);    // and auparavant
bool IsTimeNoun(const BreathScan& s, int k);
bool IsComparativeAdverb(const BreathScan& s, int k);
bool IsPrepositionalNoun(const BreathScan& s, int k);
bool IsTimeAdverb(const BreathScan& s, int k);
bool IsPlaceWord(const BreathScan& s, int k);
bool IsConjunctionForm(const BreathScan& s, int k);
// P(k) is an entry of RuleAdjList.
bool InAdjList(const BreathScan& s, int k);

// The set number of table set n for a set number of table set a.
int BreathSetN(int c);

int BreathRulesA(BreathScan& s);  // rules 0-25
int BreathRulesB(BreathScan& s);  // rules 26-50
int BreathRulesC(BreathScan& s);  // rules 51-100
int BreathRulesD(BreathScan& s);  // rules 101-152
