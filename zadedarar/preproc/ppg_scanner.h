// The main scanner of the German pre-processor (ppg.l): the shared
// scanner frame with the German weekday abbreviations, dates, years,
// telephone numbers, money, numbers, ordinals, clock times, durations,
// fractions, degrees, units after a number and the paragraph sign.
#pragma once

#include <string>

#ifndef PPX_IN_ppg_yy_SCANNER  // set by ppg.l, where flex declared the class
#define PPX_FLEX_BASE ppg_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppg_yyFlexLexer : public PpxScanner<ppg_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The match, and the match without its closing character.
  std::string match() const { return std::string(yytext, static_cast<size_t>(yyleng)); }
  std::string text() const { return std::string(yytext, static_cast<size_t>(yyleng - 1)); }
  // The end of a rule on its closing character: a blank is taken and opens
  // a new input word, anything else is given back.
  void ending(PpxContext* ctx);
  // The ordinal flags, sentence_start and abbrev_pending cleared, and
  // INITIAL.
  void reset(PpxContext* ctx);
  // A text read run by run by the text utilities with the German tables.
  std::string read_token(PpxContext* ctx, const std::string& token) const;
  // Notes the value of a number the number rules read (points dropped, the
  // comma a decimal point), for the unit rule.
  void note_value(const std::string& number);

  // Rule actions (their rule numbers in the German rule table).
  void weekday_title(PpxContext* ctx);                        // 6
  void named_date(PpxContext* ctx, int a, int b);             // 11-13
  void numeric_date(PpxContext* ctx);                         // 14
  // stop_in_sentence: a small letter follows the date's full stop.
  void dotted_date(PpxContext* ctx, bool stop_in_sentence);   // 15, 16
  void year(PpxContext* ctx);                                 // 17
  void phone(PpxContext* ctx);                                // 20-26
  void money(PpxContext* ctx);                                // 27-30
  void scientific(PpxContext* ctx);                           // 31
  void decimal(PpxContext* ctx, bool before_word);            // 32, 33
  void ordinal(PpxContext* ctx);                              // 35
  void one_before_word(PpxContext* ctx);                      // 36
  void integer(PpxContext* ctx);                              // 37 (and thousands groups)
  void clock(PpxContext* ctx);                                // 38
  void clock_with_unit(PpxContext* ctx, int n_extra);         // 39-42
  void clock_or_duration(PpxContext* ctx);                    // 43
  void fraction(PpxContext* ctx);                             // 45
  void after_number(PpxContext* ctx, int singular, int plural, int n_extra);  // 46-50
  void unit(PpxContext* ctx);                                 // 51
  void ellipsis_in_sentence(PpxContext* ctx);                 // before the closing rules

  double m_last_value = 0;  // value of the last number the number rules read
};
