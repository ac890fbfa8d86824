// The actions of the stress scanner.
#include <cstring>

#include "arnello/fonetisore/st_scanner.h"

bool Subst_yyFlexLexer::tag_is(const char* value) const { return m_tag != nullptr && std::strcmp(m_tag, value) == 0; }

bool Subst_yyFlexLexer::context_open(const char* set) const {
  return m_context == nullptr || std::strstr(set, m_context) != nullptr;
}

// The head as it stands (a NUL byte adds nothing); no mark.
int Subst_yyFlexLexer::copy_head() {
  const int n = yyleng == 1 && yytext[0] == '\0' ? 0 : yyleng;
  return put(yytext, n);
}

// The stress mark, unless the word has one: 1 when the output is full.
int Subst_yyFlexLexer::mark() {
  if (full()) return 1;
  if (!m_marked) write_char('\'');
  m_marked = true;
  return 0;
}

int Subst_yyFlexLexer::mark_after() {
  if (const int r = copy_head()) return r;
  return mark();
}

int Subst_yyFlexLexer::mark_before(Rewrite rewrite) {
  if (rewrite == Rewrite::kFirstToE) yytext[0] = 'E';
  if (const int r = mark()) return r;
  switch (rewrite) {
    case Rewrite::kFourthToE:
      if (yyleng >= 4) yytext[3] = 'e';
      break;
    case Rewrite::kLastToE:
      yytext[yyleng - 1] = 'e';
      break;
    case Rewrite::kOn:
      if (yyleng >= 3) {
        yytext[0] = 'O';
        yytext[2] = 'e';
      }
      break;
    default:
      break;
  }
  return copy_head();
}

// k of kapitano: the stress on the first a and the tag CV, unless the word
// is tagged CN (then the default rule stresses kapit'ano).
int Subst_yyFlexLexer::kapitano() {
  if (const int r = copy_head()) return r;
  if (tag_is("CN")) return 0;
  if (const int r = mark()) return r;
  if (m_tag != nullptr) m_retagged = true;
  return 0;
}
