// The main scanner of the Brazilian Portuguese pre-processor (ppb.l): the
// shared scanner frame with the Brazilian titles, page and number
// abbreviations, dates, telephone numbers, money, numbers, times, digit
// groups, fractions and what follows a number.
#pragma once

#include <string>

#ifndef PPX_IN_ppb_yy_SCANNER  // set by ppb.l, where flex declared the class
#define PPX_FLEX_BASE ppb_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppb_yyFlexLexer : public PpxScanner<ppb_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The character that closes a token: a blank is taken and opens a new
  // input word; any other character is given back.
  void trailing(PpxContext* ctx);
  // The match without its closing character.
  std::string without_close() const;
  // A title of keep characters (the rest of the match is given back).
  void title(PpxContext* ctx, int keep, const char* word);
  // "pp." or "pág." before a page number: only the abbreviation is taken.
  void pages(PpxContext* ctx, const char* reading);
  // A reading of the whole token but its closing character.
  void closed_reading(PpxContext* ctx, const char* comment, const char* reading, bool extra_words);
  // A number followed by a noun, or by "mil" and a noun, read in the
  // noun's gender; all but the number is given back.
  void number_and_noun(PpxContext* ctx, bool decimal);
  void integer(PpxContext* ctx);
  void decimal(PpxContext* ctx);
  void fraction(PpxContext* ctx);
  // A unit after a number (the units scanner), else the token is read
  // again as ordinary text.
  void unit(PpxContext* ctx);
  // A reading after a number, singular when the number read as one.
  void after_number(PpxContext* ctx, int singular, int plural, int n_extra);

  // The rules that read a number by the words around it.
  // The word at the start of the match (length characters, then the blank
  // after it) through the word scanner; returns the characters it read.
  int lead_word(PpxContext* ctx, size_t length);
  // A roman numeral after a word (a name or a numbered noun) and before a
  // word.
  void roman_after_word(PpxContext* ctx);
  void roman_before_word(PpxContext* ctx);
  // Dom or Dona before a name, by the name's gender.
  void dom(PpxContext* ctx);
  // An ordinal with its sign, then a word.
  void ordinal_and_word(PpxContext* ctx);
  // A number with a sign before "de": an ordinal before a month, else
  // degrees (with the degree sign, or before a noun degrees measure).
  void ordinal_or_degrees(PpxContext* ctx);
  // A number whose thousands are grouped by blanks (with_noun: a word
  // follows, whose gender the number takes).
  void spaced_number(PpxContext* ctx, bool with_noun);
  // One half before a noun: meia or meio.
  void half(PpxContext* ctx);
  // Money by a currency's code.
  void coded_money(PpxContext* ctx);
  // Two numbers joined by a dash (with_noun: a word follows).
  void range(PpxContext* ctx, bool with_noun);
};
