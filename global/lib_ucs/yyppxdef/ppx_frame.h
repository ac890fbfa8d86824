// The frame every main pre-processing scanner shares: its start
// conditions, its switch rules, its rules for initials, web and mail
// addresses and plain words, the fall-backs after a number and the closing
// rules for symbols, operators, sentence ends, punctuation, quotes, spelled
// characters, blanks and control bytes. The rules are flex fragments of
// this folder; their actions are the functions below, which work on the
// task's PpxContext and take the language's record (PpxLanguage): its name
// tables, web-address readings, callbacks and sentence-end variant. What
// differs from one language to the next is only that record.
//
// A main scanner (see yyppxdef.h for the scanner glue) uses the frame so:
//
//     %option c++ 8bit noyywrap nodefault prefix="pps_yy" yyclass="Subpps_yyFlexLexer"
//     %include global/lib_ucs/yyppxdef/ppx_frame_defs.lf
//     ... the language's own classes ...
//     %{ ... #include "global/lib_ucs/yyppxdef/ppx_frame.h" ... %}
//     %%
//         const PpxLanguage& lang = spps_language;
//     %include global/lib_ucs/yyppxdef/ppx_frame_head.lf
//     ... its title and abbreviation rules ...
//     %include global/lib_ucs/yyppxdef/ppx_frame_words.lf
//     ... its number rules, then its AFTER_NUMBER rules ...
//     %include global/lib_ucs/yyppxdef/ppx_frame_after_number.lf
//     %include global/lib_ucs/yyppxdef/ppx_frame_close.lf
//
// A language whose fall-back or operators after a number differ writes
// both rules itself in place of ppx_frame_after_number.lf. A language whose
// words take more characters than the frame's letters (German: the caret
// of its pronunciation spelling) includes ppx_frame_base_defs.lf in place
// of ppx_frame_defs.lf and defines the word rule's WORDLETTER and
// WORDALNUM itself.
//     %%
//
// The fragments name the scanner's context ctx and its language record
// lang. The start conditions are INITIAL, AFTER_NUMBER (what follows a
// number: units, currencies, operators), SPELL_ALL (S level 4: every
// character is spelled) and SPELL_WORDS (S level 3: letters, digits and
// symbols are spelled up to the next sentence end or punctuation mark).
// SPELL_WORDS is the condition the language descriptions call
// SPELL_LETTERS in the Spanish, English and German scanners; the switch
// rules (ppx_switch_rules.lf) serve every language under the one name.
//
// Every rule's output goes through the token senders (hlp_senders.h), so a
// full cell table ends the scan as it does for any rule; every reading is
// built in a buffer of PPX_FRAME_EXPANSION bytes by the bounded readers of
// global/lib_ucs, which stop adding before UCS_READING_BOUND characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/lib_ucs/syc_ppx/hlp_senders.h"
#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/ucs_readers.h"

// The names the Spanish, English and German descriptions give the scanner
// words of PpxContext: the next output cell opens a new input position
// (the runtime's align_new; set by blanks and commands, cleared by the
// senders); the text just read ended in an abbreviation whose full stop
// ends no sentence (cleared before every scan); the last number read
// counts as one (kept across scans).
inline int32_t& token_start(PpxContext* context) { return context->align_new; }
inline int32_t& abbrev_pending(PpxContext* context) { return context->after_abbreviation; }
inline int32_t& last_was_one(PpxContext* context) { return context->number_is_one; }

// Bytes of a reading buffer (the readers stop below UCS_READING_BOUND).
inline constexpr size_t PPX_FRAME_EXPANSION = 1024;

// The reading buffer of one rule action, empty at first.
struct PpxReading {
  char text[PPX_FRAME_EXPANSION];
  PpxReading() { text[0] = '\0'; }
  size_t cap() const { return sizeof text; }
};

// The character sets a language's name tables are parallel to (each
// NUL-terminated; upper and lower aligned position by position).
struct PpxCharsets {
  const char* upper;
  const char* lower;
  const char* consonants;
  const char* vowels;
  const char* symbols;
  const char* math;
};
// The Windows-1252 sets of lib_ucs (ucs_charsets.h).
extern const PpxCharsets ppx_cp1252_charsets;

// What a full stop after an abbreviation (after_abbreviation set) sends
// when it stands before blanks and a letter.
enum class PpxAbbreviationStop {
  // Before a capital an empty cell, before a small letter a sentence end
  // "no"; nothing unless a blank stood before the full stop (align_new).
  kGarbageThenNo,
  // Before a capital a sentence end "maybe" whatever stood before the full
  // stop; before a small letter an empty cell when a blank stood before it.
  kMaybeThenGarbage,
};

// The language record of a main scanner. The name tables hold one name per
// character of the matching set of charsets (by default the lib_ucs sets of
// ucs_charsets.h), at the character's position, each name followed by one
// blank.
struct PpxLanguage {
  const char* const* letter_names;  // upper / lower (UCS_UPPER / UCS_LOWER: 61)
  const char* const* symbol_names;  // symbols (UCS_SYMBOLS: 103)
  const char* const* math_names;    // math (UCS_MATH: 14)
  const char* const* digit_names;   // "0" to "9" (at least)
  // Readings of the web-address prefixes (UCS_URL_PREFIX_COUNT, and the
  // empty last one) and of a lone "@".
  const char* const* url_readings;
  const char* at_reading;
  // Sorted (word, reading) pairs read whole inside web addresses, and the
  // number of pointers with the terminating "".
  const char* const* known_words;
  int known_count;
  // Characters removed from the end of a web or mail address (blank, tab,
  // CR and LF among them), and the characters read aloud at P level 1.
  const char* web_closing;
  const char* brackets;
  // The readers web addresses use: numbers (cardinal, ordinal) and words.
  UcsNumberReader cardinal;
  UcsOrdinalReader ordinal;
  UcsWordReader word;
  // The language's word scanner: reads the word at the start of text (the
  // word rule's match) and returns the characters it consumed.
  int (*read_word)(PpxContext* context, const char* text);
  // Under emotion 7 the sentence ends that would be sent with "yes" or
  // "maybe" are sent as a question mark with the sentence-end value
  // "emotion S:yes".
  bool emotion_question;
  // The sets of the name tables.
  const PpxCharsets* charsets = &ppx_cp1252_charsets;
  // Initials: spelled with the letter names, or (false) each capital
  // written as it stands.
  bool spells_initials = true;
  // A pause sent after the punctuation cells of a bracket ( ) [ ] { } at P
  // level 0 (null: none).
  const char* bracket_pause = nullptr;
  // The comment of the punctuation cells of punctuation runs and quotes.
  const char* punct_comment = "_PUNCT_";
  // Quotes, brackets, hyphens and apostrophes: null, a punctuation cell of
  // their own mark in a punctuation run and an empty cell for a quote; else
  // a punctuation cell with this mark for each of them.
  const char* quote_mark = nullptr;
  // The mark of the sentence end an ellipsis byte (0x85) sends.
  const char* ellipsis_mark = "...";
  // The pause markup after a spelled , ; : . ! or ? at S level 4.
  const char* spell_pause = "#10";
  // The full stop after an abbreviation.
  PpxAbbreviationStop abbreviation_stop = PpxAbbreviationStop::kGarbageThenNo;
  // The rules keep the state the language's word scanner reads (German):
  // sentence_start, set by a full stop that ends a sentence and cleared by
  // the other marks, punctuation, operators and the rules for initials and
  // addresses, and the ordinal endings (ordinal_weak, ordinal_nominative),
  // cleared by symbols, operators, full stops, marks, punctuation and
  // quotes.
  bool keeps_sentence_state = false;
};

// What most languages take for their record: the characters removed from
// the end of a web or mail address, and the ten characters read aloud at P
// level 1.
inline constexpr const char* PPX_FRAME_WEB_CLOSING =
    ">)}\"' \t\n\r],?;.:*!-\xA0\x84\x85\x95\x96\x97\x9B\xA6\xAD\xB7\xBB";
inline constexpr const char* PPX_FRAME_BRACKETS = "\"()-<>[]{}";

// Sends a reading as an expansion of its own word count for 1 + n_extra
// input words (hlp_send_expansion with ucs_count_words); returns its result.
int ppx_frame_expand(PpxContext* context, const char* comment, const char* reading, int n_extra = 0);
// An empty "_GARBAGE_" cell: the input position gets no output.
void ppx_frame_garbage(PpxContext* context);
// A sentence end of the frame's rules: the mark and the value ("yes",
// "maybe" or "no"), turned into the emotion variant where the language has
// one and emotion 7 is in force.
void ppx_frame_eos(PpxContext* context, const PpxLanguage& lang, const char* mark, const char* value);
// Whether character i of a run is read aloud "by run": the
// first of the run, one that differs from the one before, or the second of
// a run of equal characters (at most two of equal characters are read).
bool ppx_frame_by_run(const char* text, int i);
// Names character i of a mark or punctuation run when it is read by run and
// the P level asks for it: every mark at level 2, the language's brackets
// at level 1.
void ppx_frame_name_if_read(PpxContext* context, const PpxLanguage& lang, const char* text, int i);

// Rule actions. Those that give characters back return the number of
// characters of the match to keep (the rule's yyless).

// [A-Z]\.[ \t]+[A-Z](\.[ \t]+[A-Z])*: initials spelled; the last capital is
// given back (it starts the next word).
int ppx_frame_initials(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// Web and mail addresses: closing characters at the end given back, the
// rest read as "_WEB_".
int ppx_frame_web(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// Any other word: the language's word scanner reads it; at least one
// character is kept, so that the scan always moves on.
int ppx_frame_word(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// A run of symbols, each read by run.
void ppx_frame_symbols(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// An arithmetic operator between numbers.
void ppx_frame_math(PpxContext* context, const PpxLanguage& lang, char op);
// One character named from the symbol names ("_SYMBOL_").
void ppx_frame_symbol(PpxContext* context, const PpxLanguage& lang, char c);
// A full stop followed by blanks and a capital (capital) or a small letter.
void ppx_frame_stop_before(PpxContext* context, const PpxLanguage& lang, bool capital);
// A run of full stops.
void ppx_frame_stops(PpxContext* context, const PpxLanguage& lang, int count);
// A run of ! ? and ellipsis or bullet marks: one sentence end.
void ppx_frame_marks(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// A run of punctuation: one cell per change of character.
void ppx_frame_punct(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// A run of quotes and opening marks: a garbage cell.
void ppx_frame_quotes(PpxContext* context, const PpxLanguage& lang, const char* text, int length);
// One character spelled in a spelling condition.
void ppx_frame_spell(PpxContext* context, const PpxLanguage& lang, char c);
