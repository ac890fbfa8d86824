// The main scanner of the French pre-processor (ppf.l): the switch rules,
// verbatim expansions, fixed expressions and abbreviations, titles, names
// and initials, web and mail addresses, words (read by wwf), numbers,
// money, telephone numbers, ordinals, clock times, units after a number
// (read by unf), symbols, punctuation, sentence ends and spelled
// characters.
#pragma once

#include <string>

#ifndef PPX_IN_ppf_yy_SCANNER  // set by ppf.l, where flex declared the class
#define PPX_FLEX_BASE ppf_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppf_yyFlexLexer : public PpxScanner<ppf_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The closing steps of a token whose match ends with its delimiter: a
  // blank is taken and a new input word follows; any other delimiter is
  // given back. close-abbrev marks a full stop that follows as the
  // abbreviation's; close-number goes on in AFTER_NUMBER.
  void close_abbrev(PpxContext* ctx);
  void close_word(PpxContext* ctx);
  void close_number(PpxContext* ctx);
  bool close_delimiter(PpxContext* ctx);
  // A title: keep characters of the match are the token.
  void title(PpxContext* ctx, const char* word, int keep, int abbrev);
  // Sends an expansion with its words out and the input words it covers
  // after the first.
  void expand(PpxContext* ctx, const char* comment, const char* text, int extra);
  // The match without its last character, and the number of input words
  // the match covers after the first.
  std::string head() const;
  int extra_words() const;
  void transcription(PpxContext* ctx, int text, bool extra);
  void plain(PpxContext* ctx, int text, int kind, bool extra);
  void spelled_letter(PpxContext* ctx);
  void verbatim(PpxContext* ctx);
  void kilometre(PpxContext* ctx);
  void saint(PpxContext* ctx);
  void chapter_word(PpxContext* ctx, int text, int keep, int kind);
  void page(PpxContext* ctx);
  void junior(PpxContext* ctx);
  // A number token under the N level: read by runs (N 0), by the general
  // reader (N 1) or digit by digit (N 3 with "dig"); false when the rule's
  // own reading applies.
  bool number_by_level(PpxContext* ctx, const std::string& text, bool time);
  void big_cardinal(PpxContext* ctx, int one_text, int many_text);
  void plain_integer(PpxContext* ctx);
  void grouped_number(PpxContext* ctx, bool decimal);
  void decimal(PpxContext* ctx, bool word_follows);
  void scientific(PpxContext* ctx);
  void money(PpxContext* ctx);
  void phone(PpxContext* ctx);
  void digit_group(PpxContext* ctx);
  void fraction_numerator(PpxContext* ctx);
  void slash(PpxContext* ctx);
  void ordinal(PpxContext* ctx);
  void five_digits(PpxContext* ctx);
  void clock(PpxContext* ctx, bool duration);
  void degrees(PpxContext* ctx, int one_text, int many_text, int extra);
  void unit(PpxContext* ctx);
  void stop_before(PpxContext* ctx, bool capital);
  // An era or a fixed abbreviation of several words (av. J.-C., p. ex.).
  void era(PpxContext* ctx, int text);
  // A number ending in one before a word: une before a feminine noun.
  void one_before_noun(PpxContext* ctx);
  // After an amount: /kg le kilo, /h de l'heure, /mois par mois.
  void price_per(PpxContext* ctx);
  // 3-1, 5-10: the two numbers with "à" between them.
  void score_or_range(PpxContext* ctx);
  // hh.mm: a clock time after a time word (à, vers ...) or before h or
  // heures (with_h), else a digit group.
  void dotted_clock(PpxContext* ctx, bool with_h);
  // d/m: a date after a day's article (le, du ...), else a digit group.
  void number_interval(PpxContext* ctx);
  void day_month(PpxContext* ctx);
  // Ten digits of a French telephone number, read by pairs.
  void unspaced_phone(PpxContext* ctx);
  // An amount in k€, M€ or Md€; an amount with an ISO currency code.
  void scaled_money(PpxContext* ctx);
  void coded_money(PpxContext* ctx);
  void punctuation(PpxContext* ctx);

  // A kilometre token was handed to the unit reading: when that reading
  // fails, the token comes back and is spelled instead of being handed on
  // again.
  bool m_kilometre_handed = false;
};
