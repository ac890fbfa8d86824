/*
 * Splits text into words and bracketed markup groups, and edits strings in place. The scanning
 * helpers take an index and return the index where the scan stopped, so they chain: skip blanks,
 * find the end, copy, skip blanks again. The copying functions report lengths taken from the
 * source text, which lets a caller advance correctly or notice a cut. Scans stop at the
 * terminator, so every input text must have one.
 */
#include "global/lib_ucs/ucs_token.h"

#include <cstring>

#include "base/bounded.h"

namespace {

// The NUL result doubles as the answer that c opens no group, and callers use it as a condition.
char closing_bracket(char c) {
  if (c == '[') return ']';
  if (c == '{') return '}';
  return '\0';
}

size_t skip_blanks(const char* text, size_t i) {
  while (ucs_is_blank(text[i])) ++i;
  return i;
}

// End of the markup group that starts at i (after its closing bracket, or
// the end of the text).
size_t group_end(const char* text, size_t i) {
  // Groups do not nest, as the first matching bracket ends them: "[a[b]c]" ends after "b]", at
  // index 5.
  const char close = closing_bracket(text[i]);
  ++i;
  while (text[i] != '\0' && text[i] != close) ++i;
  return text[i] == '\0' ? i : i + 1;
}

size_t word_end(const char* text, size_t i) {
  while (text[i] != '\0' && !ucs_is_blank(text[i])) ++i;
  return i;
}

// The length of the text in buffer, never more than cap - 1.
size_t held_length(const char* buffer, size_t cap) {
  const size_t len = strnlen(buffer, cap);
  // cap must not be 0 here, since cap - 1 would wrap; the callers return early in that case.
  return len < cap ? len : cap - 1;
}

void trim_trailing_blanks(char* text) {
  size_t len = std::strlen(text);
  while (len > 0 && ucs_is_blank(text[len - 1])) --len;
  text[len] = '\0';
}

}  // namespace

bool ucs_is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// strchr also finds the set's own terminator, so without the NUL test ucs_span would run past the
// end of its text.
bool ucs_in_set(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

int ucs_set_index(char c, const char* set) {
  if (c == '\0') return -1;
  const char* hit = std::strchr(set, c);
  return hit ? static_cast<int>(hit - set) : -1;
}

size_t ucs_next_token(char* buffer, size_t cap, const char* text) {
  const size_t start = skip_blanks(text, 0);
  // A group ends at its bracket even with no blank after it, so "[b]x" gives "[b]" and consumes 3
  // characters.
  const size_t end = closing_bracket(text[start]) ? group_end(text, start) : word_end(text, start);
  kvx::bounded_copy_n(buffer, cap, text + start, end - start);
  return skip_blanks(text, end);
}

size_t ucs_first_word(char* buffer, size_t cap, const char* text) {
  const size_t start = skip_blanks(text, 0);
  const size_t end = word_end(text, start);
  kvx::bounded_copy_n(buffer, cap, text + start, end - start);
  return skip_blanks(text, end);
}

int ucs_count_words(const char* markup) {
  int words = 0;
  size_t i = 0;
  while (markup[i] != '\0') {
    if (closing_bracket(markup[i])) {
      i = group_end(markup, i);
    } else if (ucs_is_blank(markup[i])) {
      ++i;
    } else {
      // A word also ends at an opening bracket, so "ab[x]cd" counts as 2 words, although
      // ucs_next_token would copy it as one token.
      ++words;
      while (markup[i] != '\0' && !ucs_is_blank(markup[i]) && !closing_bracket(markup[i])) ++i;
    }
  }
  return words;
}

int ucs_extra_words(const char* text) {
  int runs = 0;
  // Starting at 1 allows the look back at i - 1, and the test of text[0] keeps an empty text from
  // being read past its end. A leading blank makes the first word count: " ab" gives 1.
  for (size_t i = 1; text[0] != '\0' && text[i] != '\0'; ++i) {
    if (!ucs_is_blank(text[i]) && ucs_is_blank(text[i - 1])) ++runs;
  }
  return runs;
}

int ucs_word_count(const char* text) { return 1 + ucs_extra_words(text); }

size_t ucs_copy_trim(char* buffer, size_t cap, const char* text) {
  size_t len = std::strlen(text);
  while (len > 0 && ucs_is_blank(text[len - 1])) --len;
  kvx::bounded_copy_n(buffer, cap, text, len);
  return len;
}

size_t ucs_prepend(char* buffer, size_t cap, const char* text) {
  if (cap == 0) return std::strlen(text);
  const size_t old_len = held_length(buffer, cap);
  const size_t text_len = std::strlen(text);
  const size_t head = text_len < cap - 1 ? text_len : cap - 1;
  // The new text takes its room first and the old text gets the rest: with cap 8, "ab" before
  // "cdefgh" gives "abcdefg" and returns 8.
  const size_t kept = old_len < cap - 1 - head ? old_len : cap - 1 - head;
  // The old text must move before the new one is copied in, or its start would be overwritten.
  std::memmove(buffer + head, buffer, kept);
  std::memcpy(buffer, text, head);
  buffer[head + kept] = '\0';
  return text_len + old_len;
}

size_t ucs_prepend_word(char* buffer, size_t cap, const char* word) {
  if (cap == 0) return std::strlen(word) + 1;
  // Taken before the buffer changes, because a cut could not be seen from the result afterwards.
  const size_t total = std::strlen(word) + 1 + held_length(buffer, cap);
  // Both pieces go to the front, so the blank is inserted first to end up behind the word.
  ucs_prepend(buffer, cap, " ");
  ucs_prepend(buffer, cap, word);
  trim_trailing_blanks(buffer);
  return total >= cap ? total : std::strlen(buffer);
}

int ucs_remove_all(char* text, const char* sub) {
  const size_t sub_len = std::strlen(sub);
  // strstr finds an empty string at every position, so the loop below would never end.
  if (sub_len == 0) return 0;
  int count = 0;
  char* hit = text;
  while ((hit = std::strstr(hit, sub)) != nullptr) {
    // The search resumes where the removed piece stood, so adjacent occurrences are both found:
    // "ababc" without "ab" becomes "c", count 2.
    std::memmove(hit, hit + sub_len, std::strlen(hit + sub_len) + 1);
    ++count;
  }
  return count;
}

int ucs_remove_chars(char* text, const char* set) {
  size_t out = 0;
  int removed = 0;
  for (size_t in = 0; text[in] != '\0'; ++in) {
    if (ucs_in_set(text[in], set)) {
      ++removed;
    } else {
      // out never gets ahead of in, so no character is overwritten before it has been read.
      text[out++] = text[in];
    }
  }
  text[out] = '\0';
  return removed;
}

size_t ucs_span(const char* text, const char* set) {
  size_t i = 0;
  while (ucs_in_set(text[i], set)) ++i;
  return i;
}
