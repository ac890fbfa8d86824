// The Italian grapheme-to-phoneme scanner (gp.l, written at build time
// from gp_rules.txt): one word as it is spelled, followed by a blank, in;
// its phonemes out, with the open and closed vowels, glides, affricates
// and the stress marks that the spelling or a lexical rule gives.
#pragma once
#ifndef IPHO_IN_gp_yy_SCANNER  // set by gp.l, where flex declared the class
#define PPX_FLEX_BASE gp_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "arnello/fonetisore/scan_output.h"

class Subgp_yyFlexLexer : public TranscriptionScanner<gp_yyFlexLexer> {
 public:
  using TranscriptionScanner::TranscriptionScanner;
  using gp_yyFlexLexer::yylex;
  // Writes the word's phonemes through *cursor, at most capacity
  // characters. 0 when the input is used up; the length of the first piece
  // that did not fit otherwise (what was written before it stays).
  int yylex(char** cursor, int capacity);

 private:
  void begin(char** cursor, int capacity) { begin_output(cursor, capacity); }
  // The actions that write more than a constant string (a constant one
  // is put as it stands).
  int put_echo();
  int put_mapped(const char* pairs);
  int build_iano();
  int build_vowel_dz();
  int build_izz();
  int build_aj();
  int build_s_z();
  int build_s_z_i_j();
  int build_last_i_j();
};
