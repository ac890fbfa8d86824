// The main scanner of the Polish pre-processor (ppp.l): the switch rules,
// abbreviations before numbers, initials, web and mail addresses, roman
// numerals, words (read by wwp), dates, years, telephone numbers, money,
// numbers, times, units after numbers (read by unp), symbols, operators,
// sentence ends, punctuation and spelled characters.
#pragma once

#include <string>

#ifndef PPX_IN_ppp_yy_SCANNER  // set by ppp.l, where flex declared the class
#define PPX_FLEX_BASE ppp_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppp_yyFlexLexer : public PpxScanner<ppp_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The closing character of a token: a blank is taken and opens a new
  // input word; any other character is given back.
  void close_at_boundary(PpxContext* ctx);
  // The match without its closing character, and the same lower-cased.
  std::string without_close() const;
  std::string lower_without_close() const;
  // Rule actions.
  void abbreviation(PpxContext* ctx, const char* reading);
  void roman(PpxContext* ctx);
  void month_date(PpxContext* ctx);
  // A date as day, month, year; extra: its input words beyond the first.
  void date(PpxContext* ctx, const std::string& text, int extra);
  void iso_date(PpxContext* ctx);
  void year(PpxContext* ctx);
  void phone(PpxContext* ctx);
  void money(PpxContext* ctx);
  void scientific(PpxContext* ctx);
  void decimal(PpxContext* ctx, char thousands);
  void ordinal(PpxContext* ctx);
  void cardinal(PpxContext* ctx);
  void time(PpxContext* ctx);
  // A bare number of hours before a time of day ("7 rano").
  void hour(PpxContext* ctx);
  void unit(PpxContext* ctx);
  void sentence_end(PpxContext* ctx);
  void punctuation(PpxContext* ctx);
  // A range of numbers ("5-10", "8-16" after godz.), read "od ... do ...".
  void range(PpxContext* ctx);
  // A span of clock times ("8.00-16.00"), read "od ósmej do szesnastej".
  void clock_range(PpxContext* ctx);
  // A number with letters glued after a hyphen: an ordinal ending
  // ("2-go"), a genitive ("5-ciu") or a compound ("20-letni", "50-lecie").
  void glued(PpxContext* ctx);
  // A common fraction ("3/4").
  void fraction(PpxContext* ctx);
  // A date whose month is a roman numeral ("3 V 2020 r.").
  void roman_date(PpxContext* ctx);
  // tys., mln, mld after a number, and a currency code after them.
  void multiplier(PpxContext* ctx);
  void currency(PpxContext* ctx);
  // An abbreviation before a number or a numeral whose point it takes:
  // ok. (około), ust. (ustęp), poł. (połowa, połowy, połowie).
  void abbreviation_before(PpxContext* ctx, const char* reading);
  void half(PpxContext* ctx);
  // ul. before a street's name, in the case the preposition before it asks.
  void street(PpxContext* ctx);

  // A cardinal in the case and gender the words around it ask; a year
  // after "w" or after a month's name, and an hour after godz., as their
  // ordinals.
  void counted_cardinal(PpxContext* ctx, const std::string& match, const std::string& next);
  // The text after the match (at most limit characters), the next word in
  // it, and the word before the match, as written.
  std::string following(size_t limit) const;
  static std::string first_word(const std::string& text);
  std::string preceding_word() const;
  // The last word the scanner read, lower-cased, when the last token was a
  // word; else empty.
  static std::string previous_word(PpxContext* ctx);
  // Whether a full stop after the match ends the sentence: the end of the
  // text, a new line or a capital follows it.
  bool point_ends_sentence() const;
  // Whether the initials rule's match is a roman numeral after a name
  // whose point ends the sentence ("Karol V. Potem").
  bool numeral_at_sentence_end(PpxContext* ctx) const;
  // A decade after "lata", "lat" or "latach" read as its ordinal; false
  // (nothing sent) when the number is no decade there.
  bool read_decade(PpxContext* ctx, const std::string& digits);
  // After a date or year whose text ends in "r.": a sentence end when the
  // text ends there or a new line or a capital follows.
  void year_point_ends_sentence(PpxContext* ctx, const std::string& text);

  bool m_hour_span = false;       // the last hour read opens a span whose end follows "do"
  bool m_genitive_count = false;  // the last number was read in the genitive: its unit follows it
};
