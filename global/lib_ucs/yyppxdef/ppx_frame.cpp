// The rule actions of the shared scanner frame (see ppx_frame.h).
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

constexpr int kEmotionQuestion = 7;
// Typed as char, like the text it is compared with, so the comparison holds whether char is signed
// or not.
constexpr char kNoBreakSpace = '\xA0';

bool equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Sends one character's symbol name as "_SYMBOL_".
void send_symbol_name(PpxContext* context, const PpxLanguage& lang, char c) {
  PpxReading r;
  ucs_append_char_name(r.text, sizeof r.text, c, lang.symbol_names, lang.charsets->symbols);
  ppx_frame_expand(context, "_SYMBOL_", r.text);
}

// The word scanner's state, where the language keeps it: whether the next
// word starts a sentence, and the ordinal endings.
void sentence_starts(PpxContext* context, const PpxLanguage& lang, bool starts) {
  if (lang.keeps_sentence_state) context->sentence_start = starts ? 1 : 0;
}
// The endings are touched only where the language keeps the state; for the others this returns
// without writing.
void clear_ordinal_endings(PpxContext* context, const PpxLanguage& lang) {
  if (!lang.keeps_sentence_state) return;
  context->ordinal_weak = 0;
  context->ordinal_nominative = 0;
}

// The sentence end of an ordinary full stop: its name at P level 2, then
// the end; the next word starts a sentence.
void full_stop(PpxContext* context, const PpxLanguage& lang) {
  if (context->mode.level_P == 2) send_symbol_name(context, lang, '.');
  ppx_frame_eos(context, lang, ".", "yes");
  sentence_starts(context, lang, true);
}

// A full stop after an abbreviation before blanks and a letter.
void abbreviation_stop(PpxContext* context, const PpxLanguage& lang, bool capital) {
  // In this variant a capital sends "maybe" even with no blank before the full stop. A small
  // letter with no blank before it sends nothing and leaves sentence_start as it was.
  if (lang.abbreviation_stop == PpxAbbreviationStop::kMaybeThenGarbage) {
    if (capital) {
      ppx_frame_eos(context, lang, ".", "maybe");
      sentence_starts(context, lang, false);
    } else if (token_start(context)) {
      ppx_frame_garbage(context);
      sentence_starts(context, lang, false);
    }
    return;
  }
  // With no blank before the full stop nothing is sent, and the return comes before sentence_start
  // is touched.
  if (!token_start(context)) return;
  // The abbreviation's own full stop: before a small letter the sentence
  // surely goes on.
  if (capital) {
    ppx_frame_garbage(context);
  } else {
    ppx_frame_eos(context, lang, ".", "no");
  }
  sentence_starts(context, lang, false);
}

}  // namespace

// The entries must follow the member order of PpxCharsets. All six are plain char pointers, so two
// swapped sets would still compile and then pair characters with the wrong names.
const PpxCharsets ppx_cp1252_charsets = {
    ucs_charsets[UCS_UPPER],   ucs_charsets[UCS_LOWER],   ucs_charsets[UCS_CONSONANTS],
    ucs_charsets[UCS_VOWELS],  ucs_charsets[UCS_SYMBOLS], ucs_charsets[UCS_MATH],
};

// P levels other than 1 and 2 name nothing. The run test comes first, so in "(((" at level 1 the
// first two brackets are named and the third is silent.
void ppx_frame_name_if_read(PpxContext* context, const PpxLanguage& lang, const char* text, int i) {
  const int level_p = context->mode.level_P;
  if (level_p == 0 || !ppx_frame_by_run(text, i)) return;
  if (level_p == 2 || (level_p == 1 && ucs_in_set(text[i], lang.brackets))) send_symbol_name(context, lang, text[i]);
}

int ppx_frame_expand(PpxContext* context, const char* comment, const char* reading, int n_extra) {
  return hlp_send_expansion(comment, context, reading, ucs_count_words(reading), n_extra);
}

void ppx_frame_garbage(PpxContext* context) { hlp_send_punct("", "_GARBAGE_", context); }

// Under emotion 7, "..." with "yes" goes out as the question variant, while "?" with "yes" is
// already a question and is sent unchanged. So is any mark with "no", since the sentence goes on
// there.
void ppx_frame_eos(PpxContext* context, const PpxLanguage& lang, const char* mark, const char* value) {
  const bool ends = equals(value, "yes") || equals(value, "maybe");
  const bool question = equals(mark, "?") && equals(value, "yes");
  if (lang.emotion_question && context->mode.emotion == kEmotionQuestion && ends && !question) {
    // The senders put what stands before the colon in the comment.
    hlp_send_eos("?", "emotion:S:yes", context);
    return;
  }
  hlp_send_eos(mark, value, context);
}

bool ppx_frame_by_run(const char* text, int i) {
  if (i == 0 || text[i] != text[i - 1]) return true;
  // Reached only when the character equals the one before, so i is at least 1 and text[i - 2] is
  // read only from i = 2 on. For "!!!" the results are true, true, false; for "!!?" all three are
  // true.
  return i == 1 || text[i - 2] != text[i];
}

// For "J. R. S" (length 7) the text read is "J. R. " and 6 is returned, so the scanner matches the
// S again together with the rest of its word.
int ppx_frame_initials(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  const std::string spelled(text, static_cast<size_t>(length - 1));
  PpxReading r;
  if (lang.spells_initials) {
    ucs_spell(r.text, sizeof r.text, spelled.c_str(), lang.letter_names, lang.charsets->upper, lang.charsets->lower);
  } else {
    // Each capital before a full stop, as it stands.
    for (size_t i = 0; i + 1 < spelled.size(); ++i) {
      // Only a character directly before a full stop is taken, so "J. R. " gives "J R " and the
      // blanks and stops drop out. The loop bound keeps spelled[i + 1] inside the string.
      if (spelled[i + 1] != '.') continue;
      const char letter[3] = {spelled[i], ' ', '\0'};
      kvx::bounded_append(r.text, sizeof r.text, letter);
    }
  }
  ppx_frame_expand(context, "_INITIALS_", r.text, ucs_extra_words(spelled.c_str()));
  // Set after the expansion, because the senders clear it. The blanks before the last capital
  // belong to the kept text, so no blank rule will see them and set it for the next word.
  token_start(context) = 1;
  abbrev_pending(context) = 1;
  sentence_starts(context, lang, false);
  return length - 1;
}

int ppx_frame_web(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  int keep = length;
  while (keep > 1 && std::memchr(lang.web_closing, text[keep - 1], std::strlen(lang.web_closing)) != nullptr) --keep;
  // A copy is lowered, so the scanner's own match keeps its capitals for the characters given
  // back.
  std::string address(text, static_cast<size_t>(keep));
  ucs_lower_latin1(address.data());
  PpxReading r;
  // The prefix reading goes into the buffer first and the reading of the address follows in the
  // same buffer, so the order of the two calls is the order of speech.
  ucs_expand_url_prefix(r.text, sizeof r.text, address.data(), lang.url_readings);
  const PpxCharsets& sets = *lang.charsets;
  ucs_read_token(r.text, sizeof r.text, address.c_str(), context->mode, lang.letter_names, sets.upper, sets.lower,
                 sets.consonants, sets.vowels, lang.symbol_names, sets.symbols, lang.digit_names, lang.cardinal,
                 lang.ordinal, lang.word, lang.known_words, lang.known_count, lang.at_reading);
  ppx_frame_expand(context, "_WEB_", r.text);
  abbrev_pending(context) = 0;
  sentence_starts(context, lang, false);
  return keep;
}

int ppx_frame_word(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  const std::string word(text, static_cast<size_t>(length));
  const int consumed = lang.read_word(context, word.c_str());
  // The result is what the rule keeps of its match, so a count beyond the match is cut to length.
  // On this path abbrev_pending stays as read_word left it.
  if (consumed >= 1) return std::min(consumed, length);
  // A word scanner that reads nothing would have the word matched again
  // for ever: its first character goes as an empty cell.
  ppx_frame_garbage(context);
  abbrev_pending(context) = 0;
  return 1;
}

void ppx_frame_symbols(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (!ppx_frame_by_run(text, i)) continue;
    // A no-break space is named only at P level 2; otherwise it gets an empty cell, like something
    // with no sound.
    if (text[i] == kNoBreakSpace && context->mode.level_P != 2) {
      ppx_frame_garbage(context);
    } else {
      send_symbol_name(context, lang, text[i]);
    }
  }
  // sentence_start is left alone here, so a symbol between a full stop and the next word does not
  // cancel the sentence start.
  token_start(context) = 0;
  abbrev_pending(context) = 0;
  clear_ordinal_endings(context, lang);
}

void ppx_frame_math(PpxContext* context, const PpxLanguage& lang, char op) {
  PpxReading r;
  ucs_append_math_name(r.text, sizeof r.text, op, lang.math_names, lang.charsets->math);
  ppx_frame_expand(context, "_MATH_", r.text);
  abbrev_pending(context) = 0;
  clear_ordinal_endings(context, lang);
  sentence_starts(context, lang, false);
}

void ppx_frame_symbol(PpxContext* context, const PpxLanguage& lang, char c) {
  send_symbol_name(context, lang, c);
  abbrev_pending(context) = 0;
  sentence_starts(context, lang, false);
}

// Without a pending abbreviation the sentence ends whatever follows, even a small letter; capital
// matters only after an abbreviation.
void ppx_frame_stop_before(PpxContext* context, const PpxLanguage& lang, bool capital) {
  if (!abbrev_pending(context)) {
    full_stop(context, lang);
  } else {
    abbreviation_stop(context, lang, capital);
  }
  abbrev_pending(context) = 0;
}

void ppx_frame_stops(PpxContext* context, const PpxLanguage& lang, int count) {
  clear_ordinal_endings(context, lang);
  // The next word starts a sentence, unless the full stop is an
  // abbreviation's own, sent as "no".
  sentence_starts(context, lang, true);
  // Only a single stop can belong to an abbreviation. Two stops end the sentence like one, three
  // or four count as an ellipsis, and five or more send one "." with "maybe".
  if (count == 1) {
    if (!abbrev_pending(context)) {
      full_stop(context, lang);
    } else if (token_start(context)) {
      ppx_frame_eos(context, lang, ".", "no");
      sentence_starts(context, lang, false);
    }
  } else if (count == 2) {
    full_stop(context, lang);
  } else if (count <= 4) {
    if (context->mode.level_P == 2) {
      PpxReading r;
      // The name of the digit 3 followed by the name of the full stop, for four stops as well.
      // Each table name ends in a blank, so no separator is added.
      kvx::bounded_append(r.text, sizeof r.text, lang.digit_names[3]);
      ucs_append_char_name(r.text, sizeof r.text, '.', lang.symbol_names, lang.charsets->symbols);
      ppx_frame_expand(context, "_SYMBOL_", r.text);
    }
    ppx_frame_eos(context, lang, "...", "yes");
  } else {
    ppx_frame_eos(context, lang, ".", "maybe");
  }
  abbrev_pending(context) = 0;
}

void ppx_frame_marks(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  char mark[2] = {text[0], '\0'};
  // The first character alone picks the mark of the whole run: "?!" ends as "?" and "!?" as "!".
  // The names of the characters are sent before that one sentence end.
  const char* eos_mark = mark;
  if (text[0] == '\x85') eos_mark = lang.ellipsis_mark;
  if (text[0] == '\x95' || text[0] == '\xB7') eos_mark = ".";
  for (int i = 0; i < length; ++i) ppx_frame_name_if_read(context, lang, text, i);
  ppx_frame_eos(context, lang, eos_mark, "yes");
  abbrev_pending(context) = 0;
  clear_ordinal_endings(context, lang);
  sentence_starts(context, lang, false);
}

void ppx_frame_punct(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  bool bracket = false;
  for (int i = 0; i < length; ++i) {
    // Cells and names follow different rules: "((" gives one cell, but at P level 1 the bracket is
    // named twice if it is in the language's brackets.
    if (i == 0 || text[i] != text[i - 1]) {
      const char punct[2] = {text[i], '\0'};
      // With a quote_mark set, every character except , ; and : is sent under that mark.
      const bool quote = lang.quote_mark != nullptr && std::strchr(",;:", text[i]) == nullptr;
      hlp_send_punct(quote ? lang.quote_mark : punct, lang.punct_comment, context);
      bracket = bracket || std::strchr("()[]{}", text[i]) != nullptr;
    }
    ppx_frame_name_if_read(context, lang, text, i);
  }
  // One pause for the whole run, however many brackets it holds, and only at level 0, where no
  // bracket is named.
  if (bracket && lang.bracket_pause != nullptr && context->mode.level_P == 0) {
    ppx_frame_expand(context, "_PAUSE_", lang.bracket_pause);
  }
  abbrev_pending(context) = 0;
  clear_ordinal_endings(context, lang);
  sentence_starts(context, lang, false);
}

// One cell stands for the whole run, then the names follow by run. sentence_start is not cleared,
// so a word after an opening quote can still start the sentence.
void ppx_frame_quotes(PpxContext* context, const PpxLanguage& lang, const char* text, int length) {
  if (lang.quote_mark != nullptr) {
    hlp_send_punct(lang.quote_mark, lang.punct_comment, context);
  } else {
    ppx_frame_garbage(context);
  }
  for (int i = 0; i < length; ++i) ppx_frame_name_if_read(context, lang, text, i);
  abbrev_pending(context) = 0;
  clear_ordinal_endings(context, lang);
}

void ppx_frame_spell(PpxContext* context, const PpxLanguage& lang, char c) {
  const char text[2] = {c, '\0'};
  PpxReading r;
  ucs_spell_mixed(r.text, sizeof r.text, text, lang.letter_names, lang.charsets->upper, lang.charsets->lower,
                  lang.symbol_names, lang.charsets->symbols, lang.digit_names);
  ppx_frame_expand(context, "_SPELLED_", r.text);
  // The NUL test is needed because strchr also finds the terminating NUL of its string, and a NUL
  // character would get a pause.
  if (context->mode.level[PPX_S] == PPX_LEVEL_MAX && c != '\0' && std::strchr(",;:.!?", c) != nullptr) {
    ppx_frame_expand(context, "_PAUSE_", lang.spell_pause);
  }
  abbrev_pending(context) = 0;
}
