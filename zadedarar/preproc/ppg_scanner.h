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
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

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

  // The last word sent, lower-cased, without stress marks and joins.
  std::string previous_word(PpxContext* ctx) const;
  // Whether the last word asks for a time of day (um, ab, bis ...).
  bool after_time_word(PpxContext* ctx) const;
  // Whether text is hh.mm with an hour up to 24 and minutes up to 59.
  static bool is_dotted_time(const std::string& text);
  // A number's cardinal sent, its value noted.
  void send_number(PpxContext* ctx, const std::string& digits);
  void word_reading(PpxContext* ctx, int row);
  void weekday_range(PpxContext* ctx);
  void weekday_before_number(PpxContext* ctx);
  // A year before 1900, or the number when it stands in no year's place.
  void old_year(PpxContext* ctx, bool year_follows);
  void season(PpxContext* ctx);
  void around_the_clock(PpxContext* ctx);
  void grouped_integer(PpxContext* ctx);
  void range_or_score(PpxContext* ctx);
  void colon_score(PpxContext* ctx);
  void size_side(PpxContext* ctx);
  void mixed_fraction(PpxContext* ctx);
  void number_with_k(PpxContext* ctx);
  void decade(PpxContext* ctx);
  // A one-letter roman number and its full stop before a sentence's first
  // word: the ruler's number after a ruler's name, else initials.
  void ruler_letter(PpxContext* ctx, const PpxLanguage& lang);
  // A full stop: after a ruler's number it ends the sentence before a
  // capital (capital set) or where nothing follows on the line.
  void ruler_stop(PpxContext* ctx, const PpxLanguage& lang, bool capital);
  void number_before_stop(PpxContext* ctx);
  void one_scale(PpxContext* ctx);
  void abbreviated_unit(PpxContext* ctx, int singular, int plural);
  // The full stop after a unit's abbreviation: given back at the end of
  // the text, else taken.
  void unit_stop(PpxContext* ctx);
  // Whether nothing but blanks follows the match in the scanner's input.
  bool at_end_of_input() const;
  // The input character offset places after the match, '\0' past the end.
  char input_after(int offset) const;
  // Whether, after a full stop that follows the match, the sentence goes on
  // (neither a capital nor the end of the text comes next).
  bool sentence_goes_on() const;
  // Whether a word follows the match on its line.
  bool sentence_goes_on_after_match() const;

  double m_last_value = 0;  // value of the last number the number rules read
  bool m_time_word_before = false;  // a time word stood before that number
  bool m_year_before = false;       // the last number was read as a year
};
