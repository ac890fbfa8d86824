/*
 * Turns written characters into spoken words by finding each one's position in a character set and
 * appending the name at that position. The spelling functions keep one UcsReadingOutput for the
 * whole text, so its running length covers the entire reading. Where a reader callback does the
 * work, it receives the raw buffer with a capped capacity, and a new UcsReadingOutput then
 * measures the text again before a blank is added. Since everything is appended, output must
 * already hold a terminated string, if only an empty one.
 */
#include "global/lib_ucs/ucs_reading.h"

#include <cstring>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

// Appends the name of c when it is in the set; returns the words added.
int append_if_in(UcsReadingOutput& out, char c, const char* const* names, const char* set) {
  // The names table needs an entry for each position of the set: with set "abc", 'b' has index 1
  // and takes names[1].
  const int index = ucs_set_index(c, set);
  return index < 0 ? 0 : out.append(names[index]);
}

// Runs the reader's callback and ends the output with a blank.
template <typename Read>
int read_then_blank(char* output, size_t cap, Read read) {
  // The reader sees at most 1020 as its capacity, however large the buffer is.
  const int words = read(ucs_reading_cap(cap));
  // Measured only now because the reader has written through the raw pointer; a capacity of 0
  // means the buffer is not read at all.
  const size_t length = cap == 0 ? 0 : strnlen(output, cap);
  // The test for length 0 comes first, as output[length - 1] would otherwise index before the
  // buffer. An empty output gets a blank too, while one already holding 1019 characters stays as
  // it is.
  if (length == 0 || output[length - 1] != ' ') UcsReadingOutput(output, cap).append_char(' ');
  return words;
}

}  // namespace

int ucs_append_char_name(char* output, size_t cap, char character, const char* const* names, const char* set) {
  // Passing cap as the bound replaces the default of 1020, so this single name may carry the text
  // past the reading bound.
  UcsReadingOutput out(output, cap, cap);
  return append_if_in(out, character, names, set);
}

int ucs_append_math_name(char* output, size_t cap, char character, const char* const* names, const char* set) {
  return ucs_append_char_name(output, cap, character, names, set);
}

int ucs_spell(char* output, size_t cap, const char* text, const char* const* names, const char* upper_set,
              const char* lower_set) {
  UcsReadingOutput out(output, cap);
  int words = 0;
  for (; *text != '\0'; ++text) {
    // Both sets index the same names table, so a letter's two cases must stand at the same
    // position. A character in neither set falls to upper_set, where the lookup fails and adds
    // nothing.
    const char* set = ucs_in_set(*text, lower_set) ? lower_set : upper_set;
    words += append_if_in(out, *text, names, set);
  }
  return words;
}

int ucs_spell_set(char* output, size_t cap, const char* text, const char* const* names, const char* set) {
  UcsReadingOutput out(output, cap);
  int words = 0;
  for (; *text != '\0'; ++text) words += append_if_in(out, *text, names, set);
  return words;
}

int ucs_spell_mixed(char* output, size_t cap, const char* text, const char* const* letter_names, const char* set_a,
                    const char* set_b, const char* const* symbol_names, const char* symbol_set,
                    const char* const* digit_names) {
  UcsReadingOutput out(output, cap);
  int words = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    // Digits are tested first, so a digit that also stands in symbol_set is still read from
    // digit_names: '7' takes digit_names[7].
    if (ucs_is_digit(c)) {
      words += out.append(digit_names[c - '0']);
    } else if (ucs_in_set(c, symbol_set)) {
      words += append_if_in(out, c, symbol_names, symbol_set);
    } else {
      words += append_if_in(out, c, letter_names, ucs_in_set(c, set_b) ? set_b : set_a);
    }
  }
  return words;
}

int ucs_append_digit_names(char* output, size_t cap, const char* text, const char* const* names) {
  UcsReadingOutput out(output, cap);
  int words = 0;
  for (; *text != '\0'; ++text) {
    if (ucs_is_digit(*text)) words += out.append(names[*text - '0']);
  }
  return words;
}

int ucs_append_nth(char* output, size_t cap, const char* number_text, const char* const* table, int table_size) {
  // Only the leading digits count: "12. May" has a span of 2, which gives 12 and so table[11].
  const int32_t n = ucs_atoi_n(number_text, ucs_span(number_text, "0123456789"));
  if (n < 1 || n > table_size) return 0;
  // The result counts entries, not words: a two-word entry still returns 1, and one that does not
  // fit returns 0.
  return UcsReadingOutput(output, cap).put(table[n - 1]) ? 1 : 0;
}

int ucs_read_alnum_runs(char* output, size_t cap, char* buffer, size_t buffer_cap, const char* token,
                        const char* letter_set, UcsNumberReader number_reader, UcsWordReader word_reader) {
  int words = 0;
  size_t i = 0;
  while (token[i] != '\0') {
    // The first character fixes the kind of the whole run, and the loop below takes at least that
    // character, so i always advances. "ab-12c" is read as word "ab", number "12" with a blank,
    // then word "c".
    const bool digits = ucs_is_digit(token[i]);
    if (!digits && !ucs_in_set(token[i], letter_set)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (token[i] != '\0' && (digits ? ucs_is_digit(token[i]) : ucs_in_set(token[i], letter_set))) ++i;
    // Each run overwrites the one before. i already stands past the whole run, so whatever the
    // buffer cannot hold is not read later.
    kvx::bounded_copy_n(buffer, buffer_cap, token + start, i - start);
    if (digits) {
      words += number_reader(output, ucs_reading_cap(cap), buffer, 0, 0, "", "");
      // A new object is needed here because the number reader has changed the text length behind
      // any earlier one. Unlike read_then_blank, this does not check whether the text already ends
      // with a blank.
      UcsReadingOutput(output, cap).append_char(' ');
    } else {
      words += word_reader(output, ucs_reading_cap(cap), buffer);
    }
  }
  return words;
}

int ucs_read_number_mode(char* output, size_t cap, const char* digits, const char* const* ordinal_table, int option_a,
                         int option_b, const char* text_a, const char* text_b, const PpxReadingMode& mode,
                         UcsNumberReader number_reader, UcsOrdinalReader ordinal_reader,
                         const char* const* letter_names, const char* const* symbol_names,
                         const char* const* digit_names) {
  // At any other level the format is ignored and the plain number reader is used.
  const bool level_high = mode.level[PPX_N] == PPX_LEVEL_HIGH;
  // This branch returns straight from the spelling, so no closing blank is added as it is after a
  // reader.
  if (level_high && ppx_mode_is(mode.number_format, "dig")) {
    return ucs_spell_mixed(output, cap, digits, letter_names, ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER],
                           symbol_names, ucs_charsets[UCS_SYMBOLS], digit_names);
  }
  if (level_high && ppx_mode_is(mode.number_format, "ord")) {
    return read_then_blank(output, cap, [&](size_t reader_cap) {
      return ordinal_reader(output, reader_cap, digits, ordinal_table, option_a, option_b);
    });
  }
  return read_then_blank(output, cap, [&](size_t reader_cap) {
    return number_reader(output, reader_cap, digits, option_a, option_b, text_a, text_b);
  });
}

int ucs_expand_url_prefix(char* output, size_t cap, char* token, const char* const* readings) {
  for (int index = 0; index < UCS_URL_PREFIX_COUNT; ++index) {
    const char* prefix = ucs_charsets[UCS_URL_PREFIXES + index];
    const size_t length = std::strlen(prefix);
    // The first match wins, so a prefix that begins with another one must come earlier in the
    // table: with "a" ahead of "ab", the second would not be reached.
    if (std::strncmp(token, prefix, length) != 0) continue;
    // Source and target overlap, hence memmove; the extra 1 carries the terminator along. The
    // prefix is cut before its reading is appended, so it is gone from token even when the reading
    // does not fit and 0 is returned.
    std::memmove(token, token + length, std::strlen(token + length) + 1);
    return UcsReadingOutput(output, cap).append(readings[index]);
  }
  return 0;
}
