// The driver of the syllable scanner.
#include "arnello/prosodia/syll_prosody.h"
#include "arnello/prosodia/syll_scanner.h"

// Passes tag and capacity to the scanner through a callback and returns end, which starts out
// equal to out.
char* syll_run(SycTask*, const char* transcription, char* out, const char* tag, int capacity) {
  char* end = out;
  run_word_scan<Subsyll_yyFlexLexer>(transcription, out, &end, [&](Subsyll_yyFlexLexer& s, char** cursor) {
    return s.syll_scan(cursor, tag, capacity);
  });
  return end;
}
