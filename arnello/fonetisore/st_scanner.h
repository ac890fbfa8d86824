// The Italian stress scanner (st.l, written at build time from
// st_rules.txt): one word's transcription, followed by a blank, in; the
// same transcription out with one stress mark (') before the vowel of the
// main stress, a few e and o set open or closed next to it, and the blank
// dropped. The first rule that places the stress wins: later rules copy,
// but write no second mark.
#pragma once
#ifndef IPHO_IN_st_yy_SCANNER  // set by st.l, where flex declared the class
#define PPX_FLEX_BASE st_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "arnello/fonetisore/scan_output.h"

class Subst_yyFlexLexer : public TranscriptionScanner<st_yyFlexLexer> {
 public:
  using TranscriptionScanner::TranscriptionScanner;
  using st_yyFlexLexer::yylex;
  // Writes the stressed transcription through *cursor, at most capacity
  // characters. tag: the word's tag (or null); next_tag: what follows the
  // word (or null). 0 when the input is used up; otherwise 1 (the output
  // was full when a mark or a head was due) or the length of the head that
  // did not fit.
  int yylex(char** cursor, const char* tag, const char* next_tag, int capacity);

  // True when a rule retagged the word "CV" (kapitano and its kind).
  bool retagged() const { return m_retagged; }

 private:
  // Characters of the head a rule changes before it copies it.
  enum class Rewrite { kNone, kFirstToE, kFourthToE, kLastToE, kOn };

  void begin(char** cursor, int capacity, const char* tag, const char* next_tag) {
    begin_output(cursor, capacity);
    m_tag = tag;
    m_context = next_tag;
    m_marked = false;
    m_retagged = false;
  }
  bool tag_is(const char* value) const;
  // No context, or one that occurs in the set.
  bool context_open(const char* set) const;

  // The two kinds of rules and the special ones.
  int mark_after();
  int mark_before(Rewrite rewrite);
  int copy_head();
  int mark();
  int kapitano();
  int apostrophe() { return mark(); }

  const char* m_tag = nullptr;
  const char* m_context = nullptr;
  bool m_marked = false;
  bool m_retagged = false;
};
