// The word scanner of the German pre-processor (wwg.l): reads one word
// that the main scanner's word rule matched, piece by piece (web
// addresses, the list of abbreviations and acronyms, initials, roman
// numerals, words, digit runs, inner points), counts the characters it
// consumed, and keeps the context's ordinal flags and sentence start.
#pragma once

#include <cstdint>
#include <string>

#ifndef PPX_IN_wwg_yy_SCANNER  // set by wwg.l, where flex declared the class
#define PPX_FLEX_BASE wwg_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwg_yyFlexLexer : public PpxScanner<wwg_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Reads one word from the start of the scanner's input (ppx_restart):
  // the characters consumed.
  int read_word(PpxContext* ctx);

 private:
  // The two endings of a list entry on its closing character. A title's:
  // after an entry that ends in a full stop the full stop and the closing
  // character go back; else a blank is consumed and opens a new input
  // word, anything else goes back. A word's: a blank is consumed, anything
  // else goes back; the ordinal flags and sentence_start are cleared.
  void title_ending(PpxContext* ctx);
  void word_ending(PpxContext* ctx);
  // A list entry read as a title word, or as words; pending: its full stop
  // ends no sentence (abbrev_pending).
  void title(PpxContext* ctx, int row, bool pending);
  void words(PpxContext* ctx, int row, bool pending);
  // A list entry read as words whose last full stop goes back with the
  // title ending, for the main scanner to read as an abbreviation's.
  void closing_words(PpxContext* ctx, int row);
  // A street's name ending in -str.: the name with -straße.
  void street(PpxContext* ctx);
  void initials(PpxContext* ctx);
  // Whether the token before is the last word read, a capitalised one.
  bool after_name(PpxContext* ctx) const;
  // Keeps a word for the roman numbers after it.
  void remember_word(const std::string& word);
  // A roman number after a ruler's name or a noun it counts: read and
  // true; false when it stands after neither.
  bool named_roman(PpxContext* ctx, const std::string& numeral, int32_t value);
  void roman(PpxContext* ctx);
  void word(PpxContext* ctx);
  void digits(PpxContext* ctx);
  // Sends a reading as words of the comment; n_extra: the input words the
  // match covers after its first.
  void send(PpxContext* ctx, const char* comment, const char* reading, int n_extra = 0);
  // The input words a list entry covers after its first (an entry printed
  // with blanks, "z. B.", covers one per blank).
  int entry_extra_words() const;

  int m_consumed = 0;
  std::string m_previous_word;  // the last word read, as written
  std::string m_lower_word;     // the last word read in small letters, lower-cased
  bool m_previous_capital = false;  // the last word read was capitalised (not a preposition)
  std::string m_case_word;      // the small word before the last run of capitalised words
};

// The word scanner a gppg task keeps for all its words.
class GppgWordReader : public PpxWordReader<Subwwg_yyFlexLexer> {
 public:
  using PpxWordReader::PpxWordReader;
};
