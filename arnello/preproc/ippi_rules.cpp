#include "arnello/preproc/ippi_rules.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_scanners.h"
#include "arnello/preproc/ippi_send.h"
#include "arnello/preproc/ippi_tables.h"
#include "arnello/preproc/ippi_words.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_token.h"

namespace {


// The boundary characters of the rule scanner that may end the word after
// a number.
bool is_boundary(char c) {
  return ucs_in_set(c, " \t\n\r!\"')*,-./:;>?]}\x84\x85\x93\x94\x95\x96\x97\x9B\xA0\xA6\xAD\xB7\xBB");
}

// The third and further characters of a run of equal characters are not
// read.
bool repeats(const char* text, int i) { return i >= 2 && text[i] == text[i - 1] && text[i] == text[i - 2]; }

// "{FW} meno " for a leading "-"; returns the number after the sign.
const char* read_sign(IppiText& out, const char* number) {
  if (*number != '-') return number;
  out.put("{FW} meno ");
  return number + 1;
}

// Sends a reading of the whole match and closes the token.
int read_and_close(PpxContext* ctx, const char* comment, int (*reader)(IppiText&, const char*), const char* text,
                   int length, int extra = 0) {
  IppiReading reading;
  reader(reading.out, std::string(text, static_cast<size_t>(length)).c_str());
  ippi_send(ctx, comment, reading.text, extra);
  return ippi_close(ctx, text, length);
}

// The punctuation level reads a mark aloud: level 2 every mark, level 1
// the brackets and quotes.
bool reads_aloud(const PpxContext* ctx, char c) {
  return ctx->mode.level_P == 2 || (ctx->mode.level_P == 1 && ucs_in_set(c, ippi_bracket_set));
}

// The marks of a run read aloud as symbols.
void read_marks(PpxContext* ctx, const char* text, int length) {
  if (ctx->mode.level_P == 0) return;
  for (int i = 0; i < length; ++i) {
    if (!repeats(text, i) && reads_aloud(ctx, text[i])) ippi_send_symbol(ctx, text[i]);
  }
}

// The full stop read aloud when every mark is.
void read_stop(PpxContext* ctx) {
  if (ctx->mode.level_P == 2) ippi_send_symbol(ctx, '.');
}

// The number and the first word after it in a "number before a word"
// match: the number without its thousands points, the class of the word,
// and where the number ends in the match.
struct NumberBeforeWord {
  char number[kIppiBufferSize];
  int word_class;
  int end;
};

NumberBeforeWord split_number_and_word(const char* match, const char* number) {
  NumberBeforeWord split;
  const size_t end = ucs_strip_thousands(split.number, sizeof split.number, number, ',');
  char word[kIppiBufferSize];
  ucs_first_word(word, sizeof word, number + end);
  const size_t n = std::strlen(word);
  if (n > 0 && is_boundary(word[n - 1])) word[n - 1] = '\0';
  split.word_class = ippi_article_class(word);
  split.end = static_cast<int>(number - match + static_cast<std::ptrdiff_t>(end));
  return split;
}

// A number before a word ("3 sedie", "1,5 km"): a final one takes the form
// of the word's class. Keeps the number: the word is scanned again after
// it.
int number_before_word(PpxContext* ctx, const char* text, int length, bool decimal) {
  const std::string match(text, static_cast<size_t>(length));
  IppiReading reading;
  const char* number = read_sign(reading.out, match.c_str());
  const NumberBeforeWord split = split_number_and_word(match.c_str(), number);
  if (decimal) {
    ctx->number_is_one = 0;
    ippi_read_decimal(reading.out, split.number, split.word_class, false, '.');
  } else {
    ctx->number_is_one = ucs_is_one(split.number, ',') ? 1 : 0;
    ippi_read_cardinal(reading.out, split.number, split.word_class);
  }
  ippi_send(ctx, "_CARDINAL_", reading.text);
  ctx->after_abbreviation = 0;
  return split.end;
}

}  // namespace

int ippi_close(PpxContext* ctx, const char* text, int length) {
  ctx->after_abbreviation = 0;
  if (length <= 1 || ucs_is_blank(text[length - 1])) {
    ctx->align_new = 1;
    return length;
  }
  ctx->align_new = 0;
  return length - 1;
}

void ippi_title(PpxContext* ctx, const char* word, int after_abbreviation) {
  hlp_send_title(word, ctx);
  ctx->align_new = 0;
  ctx->after_abbreviation = after_abbreviation;
}

void ippi_page_word(PpxContext* ctx, const char* word) {
  ippi_send(ctx, "_WORD_", (std::string("{FW} ") + word).c_str());
  ctx->after_abbreviation = 0;
}

int ippi_initials(PpxContext* ctx, const char* text, int length) {
  const std::string initials(text, static_cast<size_t>(length - 1));
  IppiReading reading;
  ippi_spell(reading.out, initials.c_str());
  ippi_send(ctx, "_INITIALS_", reading.text, ucs_extra_words(initials.c_str()));
  ctx->align_new = 1;
  ctx->after_abbreviation = 1;
  return length - 1;
}

int ippi_web(PpxContext* ctx, const char* text, int length) {
  const int kept = ippi_web_length(text, length);
  IppiReading reading;
  ippi_read_web(reading.out, ctx->mode, std::string(text, static_cast<size_t>(kept)).c_str());
  ippi_send(ctx, "_WEB_", reading.text);
  ctx->after_abbreviation = 0;
  return kept > 0 ? kept : length;
}

int ippi_word(PpxContext* ctx, const char* text, int length) {
  const int used = wwi_read_token(ctx, std::string(text, static_cast<size_t>(length)).c_str());
  return std::clamp(used, 1, length);
}

int ippi_date(PpxContext* ctx, const char* text, int length) {
  return read_and_close(ctx, "_DATES_", ippi_read_date, text, length);
}

int ippi_year_span(PpxContext* ctx, const char* text, int length) {
  return read_and_close(ctx, "_DATE_2_YEARS_", ippi_read_year_span, text, length);
}

int ippi_phone(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  return read_and_close(ctx, "_TEL_NUMMBER_", ippi_read_phone, text, length, ucs_extra_words(match.c_str()));
}

int ippi_hour(PpxContext* ctx, const char* text, int length) {
  return read_and_close(ctx, "_HOUR_", ippi_read_hour, text, length);
}

int ippi_duration(PpxContext* ctx, const char* text, int length) {
  return read_and_close(ctx, "_DURATION_", ippi_read_duration, text, length);
}

int ippi_money(PpxContext* ctx, const char* text, int length) {
  const std::string amount(text, static_cast<size_t>(length - 1));
  IppiReading reading;
  ippi_read_money(reading.out, amount.c_str(), ',');
  ippi_send(ctx, "_MONEY_", reading.text, ucs_extra_words(amount.c_str()));
  return ippi_close(ctx, text, length);
}

int ippi_ordinal(PpxContext* ctx, const char* text, int length) {
  const std::string number(text, static_cast<size_t>(length - 1));
  const char suffix = number.back();
  const bool plural = suffix == 'i' || suffix == 'e';
  const bool feminine = suffix == 'a' || suffix == 'e' || suffix == '\xAA';
  IppiReading reading;
  ippi_read_ordinal(reading.out, number.c_str(), plural, feminine);
  ippi_send(ctx, "_ORDINAL_", reading.text);
  return ippi_close(ctx, text, length);
}

int ippi_decimal_part(PpxContext* ctx, const char* text, int length) {
  const std::string digits(text + 1, static_cast<size_t>(length - 2));
  IppiReading reading;
  reading.out.put("{FW} punto ");
  ippi_read_cardinal(reading.out, digits.c_str(), kIppiClassFunction);
  ippi_send(ctx, "_WORD_", reading.text);
  return ippi_close(ctx, text, length);
}

int ippi_fraction(PpxContext* ctx, const char* text, int length) {
  const char numerator[2] = {text[0], '\0'};
  const char denominator[2] = {text[2], '\0'};
  const bool one = ucs_is_one(numerator, ',');
  IppiReading reading;
  if (one) {
    reading.out.put("un ");
  } else {
    ippi_read_cardinal(reading.out, numerator);
    reading.out.put(" ");
  }
  if (denominator[0] >= '2' && denominator[0] <= '4') {
    reading.out.put(ippi_fraction_names[(denominator[0] - '2') * 2 + (one ? 0 : 1)]);
  } else {
    ippi_read_ordinal(reading.out, denominator, !one, false);
    reading.out.put(" ");
  }
  ippi_send(ctx, "_HALF_", reading.text);
  const int kept = ippi_close(ctx, text, length);
  ctx->number_is_one = 1;
  return kept;
}

int ippi_labelled_phone(PpxContext* ctx, const char* label, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  char digits[kIppiBufferSize];
  ucs_first_digits(digits, sizeof digits, match.c_str());
  IppiReading reading;
  reading.out.put(label);
  ippi_read_digit_group(reading.out, digits);
  ippi_send(ctx, "_TEL_NUMMBER_", reading.text, ucs_extra_words(match.c_str()));
  return ippi_close(ctx, text, length);
}

int ippi_scientific(PpxContext* ctx, const char* text, int length) {
  const std::string number(text, static_cast<size_t>(length - 1));
  IppiReading reading;
  ippi_read_scientific(reading.out, number.c_str());
  ippi_send(ctx, "_REAL_E_", reading.text);
  return ippi_close(ctx, text, length);
}

void ippi_decimal(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  IppiReading reading;
  const char* number = read_sign(reading.out, match.c_str());
  ctx->number_is_one = 0;
  ippi_read_decimal(reading.out, number, kIppiClassAsIs, false, '.');
  ippi_send(ctx, "_CARDINAL_", reading.text);
  ctx->after_abbreviation = 0;
}

int ippi_decimal_before_word(PpxContext* ctx, const char* text, int length) {
  return number_before_word(ctx, text, length, true);
}

void ippi_cardinal(PpxContext* ctx, const char* text, int length) {
  std::string match(text, static_cast<size_t>(length));
  if (match.size() > 1 && match.back() == '-') match.pop_back();
  IppiReading reading;
  const char* number = read_sign(reading.out, match.c_str());
  ctx->number_is_one = ucs_is_one(number, ',') ? 1 : 0;
  ippi_read_cardinal(reading.out, number);
  ippi_send(ctx, "_CARDINAL_", reading.text);
  ctx->after_abbreviation = 0;
}

int ippi_cardinal_before_word(PpxContext* ctx, const char* text, int length) {
  return number_before_word(ctx, text, length, false);
}

void ippi_spelled_digits(PpxContext* ctx, const char* text, int length) {
  IppiReading reading;
  ippi_read_digit_group(reading.out, std::string(text, static_cast<size_t>(length)).c_str());
  ippi_send(ctx, "_SPELL_", reading.text);
  ctx->after_abbreviation = 0;
}

void ippi_unit_word(PpxContext* ctx, const char* key, int extra) {
  for (const IppiUnitWords& unit : ippi_unit_words) {
    if (std::strcmp(unit.key, key) == 0) {
      ippi_send(ctx, "_NUMBER_DEGREE_", ctx->number_is_one ? unit.singular : unit.plural, extra);
      return;
    }
  }
}

int ippi_unit(PpxContext* ctx, const char* text, int length) {
  const size_t letters = ucs_span(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  if (letters == 1 && text[0] == 'A') return 0;
  const std::string token(text, static_cast<size_t>(length));
  IppiReading reading;
  int used = 0;
  const int words = uni_read_unit(reading.text, sizeof reading.text, token.c_str(), ctx->number_is_one, &used,
                                  ctx->task->engine);
  if (words <= 0 || used <= 0) return 0;
  used = std::min(used, length);
  ippi_send(ctx, "_NUMBER_UNIT_", reading.text, ucs_extra_words(token.substr(0, static_cast<size_t>(used)).c_str()));
  ctx->after_abbreviation = 0;
  return used;
}

int ippi_math_sign(PpxContext* ctx, const char* text, int) {
  IppiReading reading;
  reading.out.group("(FW ", [&](IppiText& inner) {
    return ucs_append_math_name(inner.data(), inner.writable_cap(), text[0], ippi_math_names,
                                ucs_charsets[UCS_MATH]);
  });
  ippi_send(ctx, "_MATH_", reading.text);
  ctx->after_abbreviation = 0;
  return 1;
}

void ippi_symbols(PpxContext* ctx, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (repeats(text, i)) continue;
    if (text[i] == '\xA0' && ctx->mode.level_P != 2) {
      ippi_send_placeholder(ctx);
    } else {
      ippi_send_symbol(ctx, text[i]);
    }
  }
  ctx->after_abbreviation = 0;
  ctx->align_new = 0;
}

void ippi_stop_before(PpxContext* ctx, bool capital) {
  if (!ctx->after_abbreviation) {
    read_stop(ctx);
    hlp_send_eos(".", "yes", ctx);
  } else if (ctx->align_new) {
    if (capital) {
      ippi_send_placeholder(ctx);
    } else {
      hlp_send_eos(".", "no", ctx);
    }
  }
  ctx->after_abbreviation = 0;
}

void ippi_stops(PpxContext* ctx, int count) {
  if (count == 1 && ctx->after_abbreviation) {
    if (ctx->align_new) hlp_send_eos(".", "no", ctx);
  } else if (count <= 2) {
    read_stop(ctx);
    hlp_send_eos(".", "yes", ctx);
  } else if (count <= 4) {
    if (ctx->mode.level_P == 2) ippi_send(ctx, "_SYMBOL_", "(FW tre {FW} punto ) ");
    hlp_send_eos("...", "yes", ctx);
  } else {
    hlp_send_eos(".", "maybe", ctx);
  }
  ctx->after_abbreviation = 0;
}

void ippi_end_marks(PpxContext* ctx, const char* text, int length) {
  const char first = text[0];
  const char* end = first == '\x85' ? "..." : (first == '\x95' || first == '\xB7') ? "." : nullptr;
  const char mark[2] = {first, '\0'};
  read_marks(ctx, text, length);
  hlp_send_eos(end != nullptr ? end : mark, "yes", ctx);
  ctx->after_abbreviation = 0;
}

void ippi_punctuation(PpxContext* ctx, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    if (ctx->mode.level_P != 0 && !repeats(text, i) && reads_aloud(ctx, text[i])) ippi_send_symbol(ctx, text[i]);
    if (i == 0 || text[i] != text[i - 1]) {
      const char mark[2] = {text[i], '\0'};
      hlp_send_punct(mark, "_PUNCT_", ctx);
    }
  }
  ctx->after_abbreviation = 0;
}

void ippi_quotes(PpxContext* ctx, const char* text, int length) {
  ippi_send_placeholder(ctx);
  read_marks(ctx, text, length);
  ctx->after_abbreviation = 0;
}

void ippi_spell_char(PpxContext* ctx, char c) {
  const char text[2] = {c, '\0'};
  IppiReading reading;
  ucs_spell_mixed(reading.text, sizeof reading.text, text, ippi_letter_names, ucs_charsets[UCS_UPPER],
                  ucs_charsets[UCS_LOWER], ippi_symbol_names, ucs_charsets[UCS_SYMBOLS], ippi_digit_names);
  ippi_send(ctx, "_SPELLED_", reading.text);
  if (ctx->mode.level[PPX_S] == 4 && ucs_in_set(c, ",;:.!?")) ippi_send(ctx, "_PAUSE_", "#10");
  ctx->after_abbreviation = 0;
}
