// The drivers of the Italian transcriber's two rule scanners.
#include "arnello/fonetisore/ipho_drivers.h"

#include "arnello/fonetisore/gp_scanner.h"
#include "arnello/fonetisore/st_scanner.h"

// Runs the two rule scanners over one word through run_word_scan, which hands each lambda a
// scanner and an output cursor; end starts at out and marks where the output stopped.
char* ipho_run_gp_lexer(SycTask* task, const char* text, char* out, int capacity) {
  char* end = out;
  const int result = run_word_scan<Subgp_yyFlexLexer>(
      text, out, &end, [capacity](Subgp_yyFlexLexer& s, char** cursor) { return s.yylex(cursor, capacity); });
  if (result != 0 && task != nullptr) SycMsg(task->engine, SYC_LVL_ATTENTION, "ERROR\n");
  return end;
}

char* ipho_run_st_lexer(SycTask*, const char* text, char* out, const char* tag, const char* next_tag, int capacity,
                        bool* retagged) {
  char* end = out;
  bool cv = false;
  run_word_scan<Subst_yyFlexLexer>(text, out, &end, [&](Subst_yyFlexLexer& s, char** cursor) {
    const int r = s.yylex(cursor, tag, next_tag, capacity);
    // The scanner is at hand only inside the lambda, so its retag flag is copied out here.
    cv = s.retagged();
    return r;
  });
  if (retagged != nullptr) *retagged = cv;
  return end;
}
