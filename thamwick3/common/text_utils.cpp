/*
 * Cuts delimited text into pieces, grows heap strings and rewrites letters in place, using
 * malloc-family memory throughout. split_tokens counts the pieces of its own copy first, then has
 * split_tokens_in_place cut that copy into an array of exactly that size. split_tokens_free
 * depends on the first pointer being the start of the copy.
 */
#include "thamwick3/common/text_utils.h"

#include <cstdlib>
#include <cstring>

namespace {

// Replacement tables of fold_accents_ascii; 0 keeps the byte.
constexpr char kIsoFrom192[] = "AAAAAAECEEEEIIIIDNOOOOO\0OUUUUYPs";
constexpr char kIsoFrom224[] = "aaaaaaeceeeeiiiidnooooo\0ouuuuypy";
constexpr char kDosFrom128[] = "CueaaaaceeeiiiAAEeEooouuyOU\0\0\0\0Faiounn\0";
static_assert(sizeof kIsoFrom192 == 33 && sizeof kIsoFrom224 == 33);
static_assert(sizeof kDosFrom128 == 40);

// strchr also finds the terminating NUL, so without the first test the skipping loops would run
// past the end of the text.
bool is_delimiter(char c, const char* delimiters) { return c != '\0' && std::strchr(delimiters, c) != nullptr; }

char** only_terminator() { return static_cast<char**>(std::calloc(1, sizeof(char*))); }

}  // namespace

char** split_tokens(const char* text, const char* delimiters) {
  if (text == nullptr) return only_terminator();
  while (is_delimiter(*text, delimiters)) ++text;
  char* copy = strdup(text);
  if (copy == nullptr) return nullptr;

  size_t count = 0;
  for (const char* p = copy; *p != '\0';) {
    while (is_delimiter(*p, delimiters)) ++p;
    if (*p == '\0') break;
    ++count;
    while (*p != '\0' && !is_delimiter(*p, delimiters)) ++p;
  }
  if (count == 0) {
    std::free(copy);
    return only_terminator();
  }
  // The extra zeroed slot is never filled and stays as the closing null pointer.
  auto** pieces = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
  if (pieces == nullptr) {
    std::free(copy);
    return nullptr;
  }
  split_tokens_in_place(copy, delimiters, pieces, count);
  // The copy starts with a piece (leading delimiters were skipped), so the
  // first pointer is the copy itself.
  return pieces;
}

size_t split_tokens_in_place(char* text, const char* delimiters, char** pieces, size_t capacity) {
  size_t n = 0;
  for (char* p = text; *p != '\0';) {
    while (is_delimiter(*p, delimiters)) *p++ = '\0';
    if (*p == '\0' || n == capacity) break;
    pieces[n++] = p;
    while (*p != '\0' && !is_delimiter(*p, delimiters)) ++p;
  }
  return n;
}

void split_tokens_free(char** pieces) {
  if (pieces == nullptr) return;
  // For a result without pieces this is free(nullptr), which does nothing.
  std::free(pieces[0]);
  std::free(pieces);
}

int append_string(char** string, const char* text) {
  const size_t old_length = *string != nullptr ? std::strlen(*string) : 0;
  const size_t add = text != nullptr ? std::strlen(text) : 0;
  auto* joined = static_cast<char*>(std::malloc(old_length + add + 1));
  if (joined == nullptr) return 0;
  if (old_length > 0) std::memcpy(joined, *string, old_length);
  if (add > 0) std::memcpy(joined + old_length, text, add);
  joined[old_length + add] = '\0';
  // Freed only after both copies, so text may point into the old string.
  std::free(*string);
  *string = joined;
  return 1;
}

void lower_ascii(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

void fold_accents_ascii(uint8_t* bytes, size_t length, int coding) {
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[i];
    char plain = 0;
    if (coding == FOLD_CODING_ISO8859_1) {
      if (b >= 224) {
        plain = kIsoFrom224[b - 224];
      } else if (b >= 192) {
        plain = kIsoFrom192[b - 192];
      }
    } else if (b >= 128 && b <= 167) {
      // Byte 167 reads index 39, the literal's own terminator, and so stays unchanged.
      plain = kDosFrom128[b - 128];
    }
    if (plain != 0) bytes[i] = static_cast<uint8_t>(plain);
  }
}
