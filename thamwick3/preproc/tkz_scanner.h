// The main scanner of the English pre-processor (tkz.l): the shared
// scanner frame with the English titles, abbreviations, roads, dates,
// numbers, money, times, durations, fractions and units after numbers.
#pragma once

#include <string>

#ifndef PPX_IN_tkz_yy_SCANNER  // set by tkz.l, where flex declared the class
#define PPX_FLEX_BASE tkz_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subtkz_yyFlexLexer : public PpxScanner<tkz_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The two ways an English rule ends on its closing character: "as
  // usual" (a blank is taken and opens a new input word, anything else is
  // given back), or giving back the last two characters when the one
  // before the closing character is a closing mark itself.
  void end_usual(PpxContext* ctx);
  void end_two(PpxContext* ctx);
  // The match, and the match without its last character.
  std::string match() const { return std::string(yytext, static_cast<size_t>(yyleng)); }
  std::string without_last() const { return std::string(yytext, static_cast<size_t>(yyleng - 1)); }
  // ucs_extra_words of the match.
  int extra() const;

  // Rule actions (their rule numbers in the English rule table).
  void fixed_word(PpxContext* ctx, int length, const char* reading);                   // 6, 7
  void fixed(PpxContext* ctx, const char* comment, const char* reading, int pending);  // 8, 9, 30-33
  void title(PpxContext* ctx, const char* word, int pending);                          // 20-27, 80
  void sharp_note(PpxContext* ctx, bool digit_follows);                                // 13, 14
  void road(PpxContext* ctx, char code, const char* comment);                          // 15-19
  void date_name(PpxContext* ctx);                                                     // 39, 40
  void word_date(PpxContext* ctx);                                                     // 41-44
  void classified(PpxContext* ctx);                                                    // 46
  void year(PpxContext* ctx);                                                          // 47
  void phone(PpxContext* ctx);                                                         // 48-50
  void money(PpxContext* ctx);                                                         // 51-54
  void scientific(PpxContext* ctx);                                                    // 55
  void grouped_number(PpxContext* ctx);                                                // 56
  void ordinal(PpxContext* ctx);                                                       // 57-62
  void decimal(PpxContext* ctx);                                                       // 63
  void whole_number(PpxContext* ctx);                                                  // 64, 65
  void twelve_hour(PpxContext* ctx);                                                   // 66
  void twenty_four_hour(PpxContext* ctx);                                              // 67
  void duration(PpxContext* ctx, bool minutes_first);                                  // 68
  void plural_number(PpxContext* ctx);                                                 // 69, 70
  void half(PpxContext* ctx);                                                          // 71
  void half_word(PpxContext* ctx);                                                     // 72
  void fraction_sign(PpxContext* ctx);
  void lone_half(PpxContext* ctx);
  void time_unit(PpxContext* ctx, int row);                                            // 73-75
  void after_number(PpxContext* ctx, int row, int n_extra);                            // 76-79, 81
  void unit(PpxContext* ctx);                                                          // 82

  // Numbers beside words and marks, clock times, day-first dates, the
  // sentence stops of abbreviations that close a time, unit or name.
  void twenty_four_reading(PpxContext* ctx, std::string time);
  void word_before_number(PpxContext* ctx, const char* word, int length);
  void blank_grouped_number(PpxContext* ctx);
  void early_year(PpxContext* ctx);
  void dotted_time(PpxContext* ctx);
  void clock_time(PpxContext* ctx);
  void clock_reading(PpxContext* ctx, const std::string& time);
  void day_first_date(PpxContext* ctx);
  // Two numbers joined by a dash read as a range ("ten to twelve"); false
  // when the token is not one.
  bool number_range(PpxContext* ctx, const std::string& token);
  void square_unit(PpxContext* ctx);
  void spelled_day_half(PpxContext* ctx);
  // The character before the match in the buffer (a blank at its start).
  char char_before() const;
  // "to" after a number (a range, a score), else "minus".
  const char* dash_word(const PpxContext* ctx) const;
  // The full stop after the expansion just sent may end the sentence:
  // take_closing_stop, at that full stop, lets it.
  void closing_stop(const PpxContext* ctx);
  void take_closing_stop(PpxContext* ctx);

  // The reading of digit texts by the N level (steps 1 to 3); true when
  // it read the text (and sent it), false when the rule reads it itself.
  bool n_dispatch(PpxContext* ctx, const std::string& text, bool length_test);
  // Notes the value of a number just read, for the unit rule.
  void note_number(const std::string& text);

  double m_last_number = 0;  // value of the last number the number rules read
  std::string m_closing_after;  // the expansion whose full stop may end the sentence
};
