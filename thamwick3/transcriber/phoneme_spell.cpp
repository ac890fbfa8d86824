// Spelling of whole tokens into phonemes: digits as numbers or one by one,
// symbols by their names, letter runs by the rules or letter by letter.
#include <cstring>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_names.h"

namespace {

// Letter runs of at most this many characters go to the matcher at once.
constexpr size_t kChunkLetters = 126;

// Comments that ask for a token to be spelled letter by letter.
constexpr const char* kSpellComments[] = {"_CONSONANTS_", "_INITIALS_", "_ALPHANUM_", "_UC_"};

// Plain ASCII ranges, whatever the locale: a byte from 0x80 up is no letter and ends up with
// exsc_spell_symbol.
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_white(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The matcher picks its rule table by a to z and compares bytes exactly, so capitals must be
// folded first. Apostrophe and hyphen pass unchanged.
char lowered(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }
unsigned char at(const char* p) { return static_cast<unsigned char>(*p); }

// The comment must equal a listed one exactly, case included; null asks for nothing.
bool spells_letters(const char* comment) {
  if (comment == nullptr) return false;
  for (const char* spelled : kSpellComments) {
    if (std::strcmp(comment, spelled) == 0) return true;
  }
  return false;
}

}  // namespace

// out_end is the last writable byte, kept for the NUL: a buffer of 10 bytes passes buffer + 9. out
// must not be beyond it, since the NUL is written even when nothing fits. The result points at
// that NUL, so calls chain.
char* phoneme_append(const char* text, char* out, char* out_end) {
  while (*text != '\0' && out < out_end) *out++ = *text++;
  *out = '\0';
  return out;
}

char* phoneme_spell_char(unsigned char byte, int country, char* out, char* out_end) {
  return phoneme_append(phoneme_char_name(byte, country), out, out_end);
}

// Says the parts from the largest down, recursing for the counts of millions and thousands.
// 1234567 gives 1 million, 234 thousand, 567; 1005 gives 1 thousand and 5.
char* phoneme_spell_number(long value, int country, char* out, char* out_end) {
  // The magnitude, taken unsigned so that the most negative value has one.
  unsigned long n = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  if (value < 0) out = phoneme_append(phoneme_minus_word(), out, out_end);
  if (n >= 1000000) {
    out = phoneme_spell_number(static_cast<long>(n / 1000000), country, out, out_end);
    out = phoneme_append(phoneme_million_word(country), out, out_end);
    n %= 1000000;
    if (n == 0) return out;
    // From 100 up the remainder brings its own joining word further down, so 1000500 gets none
    // here.
    if (n < 100) out = phoneme_append(phoneme_and_word(), out, out_end);
  }
  if (n >= 1000) {
    out = phoneme_spell_number(static_cast<long>(n / 1000), country, out, out_end);
    out = phoneme_append(phoneme_thousand_word(), out, out_end);
    n %= 1000;
    if (n == 0) return out;
    if (n < 100) out = phoneme_append(phoneme_and_word(), out, out_end);
  }
  if (n >= 100) {
    out = phoneme_append(phoneme_unit_word(static_cast<int>(n / 100), country), out, out_end);
    out = phoneme_append(phoneme_hundred_word(), out, out_end);
    n %= 100;
    if (n == 0) return out;
    out = phoneme_append(phoneme_and_word(), out, out_end);
  }
  if (n >= 20) {
    out = phoneme_append(phoneme_tens_word(static_cast<int>(n / 10), country), out, out_end);
    n %= 10;
    // Stops 20 from ending in zero; only a value of 0 itself reaches the last line with n at 0.
    if (n == 0) return out;
  }
  return phoneme_append(phoneme_unit_word(static_cast<int>(n), country), out, out_end);
}

char* exsc_spell_symbol(const char** position, int country, char* out, char* out_end) {
  const unsigned char c = at(*position);
  // Advancing even for a blank is what lets the loop in exsc_spell_token end.
  ++*position;
  if (is_white(c)) return out;
  return phoneme_spell_char(c, country, out, out_end);
}

char* exsc_spell_digits(const char** position, int country, char* out, char* out_end) {
  const char* p = *position;
  // Exactly two digits without a leading zero make a number: 42 does, while 07, 5 and 123 are
  // named digit by digit. The caller must have seen a digit at p; p + 2 is read only after a digit
  // at p + 1, so not past the NUL.
  if (is_digit(at(p + 1)) && p[0] != '0' && !is_digit(at(p + 2))) {
    out = phoneme_spell_number((p[0] - '0') * 10 + (p[1] - '0'), country, out, out_end);
    *position = p + 2;
    return out;
  }
  for (; is_digit(at(p)); ++p) out = phoneme_spell_char(at(p), country, out, out_end);
  *position = p;
  return out;
}

char* exsc_spell_letters(const char** position, int country, char* out, char* out_end) {
  const char* p = *position;
  // Dots inside or after the run are swallowed unnamed: "U.S." gives the names of U and S.
  for (; is_letter(at(p)) || *p == '.'; ++p) {
    if (*p != '.') out = phoneme_spell_char(at(p), country, out, out_end);
  }
  *position = p;
  return out;
}

char* exsc_transcribe_letters(SycProcess* engine, const XscRuleContext* context, const char** position,
                              const char* tag, int country, char* out, char* out_end) {
  // A blank, the letters of one chunk, the closing blank and the NUL.
  char chunk[kChunkLetters + 3];
  size_t count = 0;
  chunk[0] = ' ';
  const char* p = *position;
  for (; is_letter(at(p)) || *p == '\'' || *p == '-'; ++p) {
    chunk[1 + count++] = lowered(at(p));
    // A full chunk is matched as a word of its own, blanks included. A run of exactly 126 leaves
    // count at 0 and nothing to do after the loop; with 127, the last letter is named alone.
    if (count == kChunkLetters) {
      chunk[1 + count] = ' ';
      chunk[2 + count] = '\0';
      out = phoneme_transcribe_word(engine, context, chunk, tag, out, out_end);
      count = 0;
    }
  }
  *position = p;
  chunk[1 + count] = ' ';
  chunk[2 + count] = '\0';
  if (count == 1) return phoneme_spell_char(at(chunk + 1), country, out, out_end);
  if (count > 1) return phoneme_transcribe_word(engine, context, chunk, tag, out, out_end);
  return out;
}

char* exsc_spell_token(SycProcess* engine, const XscRuleContext* context, const char* token, const char* comment,
                       const char* tag, int country, char* out, char* out_end) {
  // Nothing is written here, as even the NUL would have no room.
  if (out > out_end) return out;
  *out = '\0';
  if (token == nullptr) return out;
  const bool letter_by_letter = spells_letters(comment);
  char* end = out;
  // Each branch consumes at least one character. An apostrophe after a letter stays in the
  // matcher's run, but at the start, or when spelling by letters, it is named as a symbol.
  for (const char* p = token; *p != '\0';) {
    const unsigned char c = at(p);
    if (is_digit(c)) {
      end = exsc_spell_digits(&p, country, end, out_end);
    } else if (!is_letter(c)) {
      end = exsc_spell_symbol(&p, country, end, out_end);
    } else if (letter_by_letter) {
      end = exsc_spell_letters(&p, country, end, out_end);
    } else {
      end = exsc_transcribe_letters(engine, context, &p, tag, country, end, out_end);
    }
  }
  // The final " | " of the last word goes, unless the text was cut: its end
  // at out_end tells the caller it was too long.
  if (end - out > 2 && end < out_end) {
    end -= 3;
    *end = '\0';
  }
  return end;
}
