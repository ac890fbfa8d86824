// Text helpers of the voice unit: dictionary coding tags and conversion,
// DOS letter classes, roman numerals, string-table substitution and the
// small item emitters.
#include <cstdio>
#include <cstring>

#include "global/appl/vox.h"
#include "global/lib_ucs/ucs_codepage.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Stops at the NUL when there is no digit, and the comparisons that follow then fail on the empty
// rest.
const char* skip_to_digit(const char* p) {
  while (*p != '\0' && !is_digit(*p)) ++p;
  return p;
}

// True when text starts with word and no digit follows it.
bool digits_are(const char* text, const char* word) {
  const size_t n = std::strlen(word);
  return std::strncmp(text, word, n) == 0 && !is_digit(text[n]);
}

// Separators between the digit groups are skipped, so "8859-1" and "8859 1" both give 8. A part
// such as 15 is not taken for part 1, because digits_are refuses a following digit.
int iso_tag(const char* rest) {
  const char* p = skip_to_digit(rest);
  if (std::strncmp(p, "8859", 4) != 0 || is_digit(p[4])) return 0;
  p = skip_to_digit(p + 4);
  if (digits_are(p, "1")) return 8;
  if (digits_are(p, "2")) return 9;
  if (digits_are(p, "6")) return 13;
  return 0;
}

// Skipping to the first digit also accepts "cpm1251". Page 1252 shares code 8 with ISO part 1.
int cp_tag(const char* rest) {
  const char* p = skip_to_digit(rest);
  if (digits_are(p, "1251")) return 27;
  if (digits_are(p, "1252")) return 8;
  if (digits_are(p, "1256")) return 28;
  if (digits_are(p, "866")) return 25;
  return 0;
}

int put_plain(SycTask* task, int16_t kind, int32_t value) {
  SycItem item = SycItemMake(kind, value);
  return SycPut(task, &item);
}

int put_payload(SycTask* task, int16_t kind, char* payload, int length) {
  SycItem item = SycItemWithPayload(kind, static_cast<int16_t>(length), payload);
  return SycPut(task, &item);
}

// The unit takes the upper 16 bits and the counter the lower 16: unit 44 with counter 5 gives 44 *
// 65536 + 5 = 2883589. The mask keeps a negative counter from overwriting the unit.
int32_t sgm_value(int unit, int counter) { return (unit << 16) | (counter & 0xFFFF); }

// Writes a SYC_SGM mark with the counter, then advances it by one, from
// 32766 back to 0.
int put_counted_mark(SycTask* task, int unit, int* counter) {
  // The mark carries the counter's value from before the step, and the counter advances whatever
  // SycPut returns.
  const int result = put_plain(task, SYC_SGM, sgm_value(unit, *counter));
  *counter = *counter >= 32766 ? 0 : *counter + 1;
  return result;
}

const char* table_string(SycProcess* engine, int32_t offset) {
  return static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, offset));
}

// vox_table_find takes an inclusive last index, hence count - 1; a count of 0 gives an empty range
// and -1.
int table_index(SycProcess* engine, const char* key, const int32_t* keys, int count) {
  return vox_table_find(engine, key, keys, 0, count - 1);
}

}  // namespace

// Lower-casing comes first because the tag names are compared in lower case. Blanks are allowed
// before and after the slashes, so "  // ISO8859-1" gives 8.
int coding_tag(char* line) {
  for (char* p = line; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
  }
  const char* p = line;
  while (is_blank(*p)) ++p;
  if (p[0] != '/' || p[1] != '/') return 0;
  p += 2;
  while (is_blank(*p)) ++p;
  if (std::strncmp(p, "iso", 3) == 0) return iso_tag(p + 3);
  if (std::strncmp(p, "cp", 2) == 0) return cp_tag(p + 2);
  return 0;
}

int coding_tag_of_file(FILE* file) {
  // A tag line is short: a longer first line is read in part, which still
  // holds its tag.
  char first[256];
  int coding = 0;
  if (std::fgets(first, sizeof first, file) != nullptr) coding = coding_tag(first);
  // The caller reads the file from its first line again, tag included. An empty file leaves the
  // coding at 0.
  std::rewind(file);
  return coding;
}

// Coding 0, which coding_tag also returns for a line without a tag, is converted as code page 437.
// Codings without a case, such as 8, 9 and 27, leave the bytes as they are.
int coding_convert(char* text, size_t capacity, int coding) {
  size_t length;
  switch (coding) {
    case 0: length = ucs_cp437_to_cp1252(text); break;
    case 13: length = ucs_iso8859_6_to_translit(text); break;
    case 25: length = ucs_cp866_to_cp1251(text); break;
    case 26: length = ucs_cp1250_to_latin2(text); break;
    case 28: length = ucs_cp1256_to_translit(text); break;
    default: length = std::strlen(text); break;
  }
  if (length == 0 && capacity >= 2) {
    text[0] = '\x7f';
    text[1] = '\0';
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Item emitters.

int put_text_item(int kind, char* payload, int length, SycTask* task) {
  // The kind and the length are narrowed to 16 bits on the way into the item, so the length must
  // not exceed 32767.
  return put_payload(task, static_cast<int16_t>(kind), payload, length);
}

int put_phr_mark(SycTask* task, int* counter) { return put_counted_mark(task, SYC_SGM_PHR, counter); }

int vox_put_word_mark(SycTask* task, int* counter) {
  return put_counted_mark(task, SYC_SGM_MOT, counter);
}

int vox_put_mark44(SycTask* task, int* counter) {
  put_plain(task, SYC_SGM, sgm_value(44, *counter));
  // The counter moves by two and keeps the excess when it wraps: 32765 becomes 32767, which is
  // stored as 1.
  const int advanced = *counter + 2;
  *counter = advanced >= 32766 ? advanced - 32766 : advanced;
  return advanced;
}

int vox_put_spd_mark(SycTask* task, int* counter) {
  // Unlike the other counted marks, this one steps the counter before writing. After 32767 the
  // next mark carries 1, so a counter that starts at 0 never puts 0 in a mark.
  if (*counter >= 32767) *counter = 0;
  *counter += 1;
  return put_plain(task, SYC_SGM, sgm_value(SYC_SGM_SPD, *counter));
}

int vox_put_spf_mark(SycTask* task, int value) {
  return put_plain(task, SYC_SGM, sgm_value(SYC_SGM_SPF, value));
}

int vox_put_tran(char* payload, int length, SycTask* task) {
  return put_payload(task, SYC_ALL_TRAN, payload, length);
}

int vox_put_sil(char* payload, int length, SycTask* task) {
  return put_payload(task, SYC_SIL, payload, length);
}

// ---------------------------------------------------------------------------
// Letter classes (DOS code pages 437 / 850).

int is_letter_dos(int c) {
  // The cast lets callers pass a plain char: where char is signed, code 130 arrives as -126 and is
  // turned back into 130.
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 129 || u == 130 || u == 154 ||
         (u >= 160 && u <= 165);
}

int is_vowel_dos(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // The test for 0 is needed because strchr also finds the terminating NUL, which would make the
  // end of a text a vowel.
  return (u != 0 && std::strchr("aeiou", u) != nullptr) || u == 129 || u == 130 || (u >= 160 && u <= 163);
}

// Consonants are the letters left over by the vowel test, so codes 164 and 165 count as
// consonants.
int vox_is_consonant_dos(int c) { return is_letter_dos(c) && !is_vowel_dos(c); }

int vox_is_letter_de(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 129 || u == 132 || u == 142 ||
         u == 148 || u == 153 || u == 154 || u == 225;
}

int vox_is_vowel_de(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Here y is a vowel, unlike in is_vowel_dos. Code 225 is a letter but not a vowel, so
  // vox_is_consonant_de accepts it.
  return (u != 0 && std::strchr("aeiouy", u) != nullptr) || u == 129 || u == 132 || u == 148;
}

int vox_is_consonant_de(int c) { return vox_is_letter_de(c) && !vox_is_vowel_de(c); }

// ---------------------------------------------------------------------------
// Roman numerals.

int vox_roman_rank(int c) {
  // The ranks rise with the value and index kValues in vox_roman_to_digits, so both must keep the
  // same order. Lower-case letters are not numerals.
  switch (c) {
    case 'I': return 0;
    case 'V': return 1;
    case 'X': return 2;
    case 'L': return 3;
    case 'C': return 4;
    case 'D': return 5;
    case 'M': return 6;
    default: return -1;
  }
}

int vox_is_roman_letter(int c) { return vox_roman_rank(c) >= 0 ? 1 : 0; }

// An empty string passes, so callers that need a numeral must check for one.
int vox_is_roman(const char* s) {
  for (; *s != '\0'; ++s) {
    if (!vox_is_roman_letter(static_cast<unsigned char>(*s))) return 0;
  }
  return 1;
}

int vox_roman_to_digits(char* text, size_t capacity) {
  static constexpr int kValues[7] = {1, 5, 10, 50, 100, 500, 1000};
  int group = 0;
  int total = 0;
  int previous = 0;
  // Equal letters collect in a group. When the letter changes, the group is added if the new
  // letter ranks lower and subtracted if it ranks higher. For XIV, 10 is added before I, 1 is
  // subtracted before V, and the last group 5 gives 14.
  for (const char* p = text; vox_is_roman_letter(static_cast<unsigned char>(*p)); ++p) {
    const int rank = vox_roman_rank(static_cast<unsigned char>(*p));
    if (rank == previous) {
      group += kValues[rank];
    } else {
      total += rank < previous ? group : -group;
      group = kValues[rank];
    }
    previous = rank;
  }
  const int value = total + group;
  const bool any = vox_is_roman_letter(static_cast<unsigned char>(text[0]));
  char digits[16] = "";
  if (any) std::snprintf(digits, sizeof digits, "%d", value);
  // The digits can be longer than the numeral ("C" becomes "100"), hence the capacity test. The
  // whole text is replaced, not just the numeral: "XIVe" becomes "14".
  if (std::strlen(digits) < capacity) std::memcpy(text, digits, std::strlen(digits) + 1);
  return value;
}

// ---------------------------------------------------------------------------
// String tables.

int vox_table_find(SycProcess* engine, const char* key, const int32_t* offsets, int first, int last) {
  // The range includes last, and the first match wins when a key occurs twice. Offsets that
  // resolve to null are skipped.
  for (int i = first; i <= last; ++i) {
    const char* s = table_string(engine, offsets[i]);
    if (s != nullptr && std::strcmp(s, key) == 0) return i;
  }
  return -1;
}

int vox_table_replace(SycProcess* engine, char* word, size_t capacity, const int32_t* keys,
                      const int32_t* values, int count) {
  const int i = table_index(engine, word, keys, count);
  if (i < 0) return 0;
  const char* value = table_string(engine, values[i]);
  // Using >= keeps one byte for the NUL.
  if (value == nullptr || std::strlen(value) >= capacity) return 0;
  std::memmove(word, value, std::strlen(value) + 1);
  return 1;
}

int vox_table_replace_word(SycProcess* engine, char* word, size_t capacity, const int32_t* keys,
                           const int32_t* values, int count) {
  const size_t cut = std::strcspn(word, ".,;:!?\"");
  const char* tail = word + cut;
  const size_t tail_len = std::strlen(tail);
  // The part before the punctuation is copied out so that it can be terminated for the lookup
  // while the tail in word stays intact. A part of 512 characters or more is not looked up.
  char head[SYC_VOX_LINE_SIZE];
  if (cut >= sizeof head) return 0;
  std::memcpy(head, word, cut);
  head[cut] = '\0';
  const int i = table_index(engine, head, keys, count);
  if (i < 0) return 0;
  const char* value = table_string(engine, values[i]);
  if (value == nullptr) return 0;
  const size_t value_len = std::strlen(value);
  if (value_len + tail_len >= capacity) return 0;
  // The tail has to move before the value is written, since a longer value would overwrite it.
  // With "etc.," and the value "et cetera", the tail ".," moves from position 3 to 9, and the
  // result needs a capacity of at least 12.
  std::memmove(word + value_len, tail, tail_len + 1);
  std::memcpy(word, value, value_len);
  return 1;
}

// ---------------------------------------------------------------------------
// Text editing.

int vox_remove_all(char* text, const char* piece) {
  const size_t n = std::strlen(piece);
  // An empty piece would match everywhere without advancing, and the loop would not end.
  if (n == 0) return 0;
  int count = 0;
  char* out = text;
  const char* in = text;
  // One pass from left to right: text joined by a removal is not searched again, so removing "ab"
  // from "aabb" leaves "ab" and counts 1.
  while (*in != '\0') {
    if (std::strncmp(in, piece, n) == 0) {
      in += n;
      ++count;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
  return count;
}

int vox_shift_right(char* text, size_t capacity, int n) {
  if (n < 0) return 0;
  const size_t length = std::strlen(text);
  if (length + static_cast<size_t>(n) >= capacity) return 0;
  // The ranges overlap, so memmove is required. The first n characters keep their old contents
  // until the caller fills them.
  std::memmove(text + n, text, length + 1);
  return 1;
}

void vox_item_copy(SycItem* to, const SycItem* from) {
  to->kind = from->kind;
  to->length = from->length;
  to->value = from->value;
}
