// The main scanner of the Dutch pre-processor (ppn.l): the shared switch
// rules, initials, web and mail addresses, words (the word scanner wwn),
// numbers, dates, times, money and fractions passed on as text with their
// tags, symbols, sentence ends, punctuation, spelling and control bytes.
#pragma once

#include <string>

#ifndef PPX_IN_ppn_yy_SCANNER  // set by ppn.l, where flex declared the class
#define PPX_FLEX_BASE ppn_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppn_yyFlexLexer : public PpxScanner<ppn_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The character that closes a token: a blank is taken and opens a new
  // input word; any other character is given back.
  void trailing(PpxContext* ctx);
  // Sends a text (a number's own characters) with its tag for 1 + n_extra
  // input words.
  void send_text(PpxContext* ctx, const char* comment, const char* text, int n_extra = 0);
  // The match without its closing character, sent with its tag.
  void closed(PpxContext* ctx, const char* comment);
  // A clock time written with a full stop before the word "uur": the time
  // alone, with a colon, sent as a clock time; "uur" is read as a word.
  void dotted_hour(PpxContext* ctx);
  // The first length characters of the match, sent with its tag.
  void number(PpxContext* ctx, int length, const char* comment);
  // A web ("ur") or mail ("ad") address between its marker bytes.
  void address(PpxContext* ctx, const char* marker);
  void symbols(PpxContext* ctx);
  // The value of abbrev_pending after a unit's abbreviation (min., sec.):
  // its full stop ends the sentence before a capital only.
  static constexpr int32_t kUnitStop = 2;
  // A unit of measure or a sign after a number, read in the number's
  // grammatical number; given back when it is none.
  void unit(PpxContext* ctx);
  void unit_after(PpxContext* ctx, const std::string& unit);
  // A superscript two or three on its own: kwadraat, tot de derde.
  void power(PpxContext* ctx);
  // Digits with letters joined: a unit (3m, 15min, 3x) or an ordinal (2e).
  void ordinal_or_unit(PpxContext* ctx);
  // 10u30, 10u: a clock time.
  void hour_with_u(PpxContext* ctx);
  // Two clock times joined by a dash: the first "tot" the second.
  void clock_range(PpxContext* ctx);
  // Two numbers joined by a dash: a range, a date or two numbers.
  void dash_pair(PpxContext* ctx);
  // A date with dashes or dots, or year-month-day.
  void date(PpxContext* ctx);
  void phone(PpxContext* ctx);
  // A currency before a range of amounts.
  void money_range(PpxContext* ctx);
  // An amount in millions or billions with its currency.
  void millions(PpxContext* ctx);
  // A length with two decimals before "m": meters and centimeters.
  void meters(PpxContext* ctx);
  // min. or p. before a number: minimaal, pagina.
  void before_number(PpxContext* ctx);
  // A regnal name and its roman numeral.
  void regnal(PpxContext* ctx);
  // A full stop before blanks and a capital or a small letter.
  void stop_before(PpxContext* ctx, bool capital);
  void marks(PpxContext* ctx);
  void punctuation(PpxContext* ctx);
};
