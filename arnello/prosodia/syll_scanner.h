// The Italian syllable scanner (syll.l): one word's stressed transcription,
// followed by a blank, in; the same phonemes out, each followed by a
// blank, with ". " between syllables (p'adre gives "p 'a . d r e ").
#pragma once
#ifndef IPRI_IN_syll_yy_SCANNER  // set by syll.l, where flex declared the class
#define PPX_FLEX_BASE syll_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "arnello/fonetisore/scan_output.h"

class Subsyll_yyFlexLexer : public TranscriptionScanner<syll_yyFlexLexer> {
 public:
  using TranscriptionScanner::TranscriptionScanner;
  // Writes the syllabified word through *out_position, at most capacity
  // characters; tag is not read. 0 at the end of the input; non-zero when
  // a write did not fit (nothing of it is written).
  int syll_scan(char** out_position, const char* tag, int capacity);

 private:
  // The first n characters of the match, each followed by a blank except
  // a stress mark and the t or d that begins an affricate.
  int put_phonemes(int n);
  int put_boundary() { return fits(2) ? (write(". ", 2), 0) : 1; }
};
