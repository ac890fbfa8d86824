// Default string tools of the mail library (see README.md for the choices).
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "PARTWALK/mailservices.h"
#include "PARTWALK/services/lists.h"

namespace {

// Case mapping of ASCII and of the accented letters of ISO 8859-1 and
// ISO 8859-2 that sit 0x20 apart (0xC0-0xDE and 0xE0-0xFE); 0xD7 and 0xF7
// are the multiplication and division signs in Latin-1 and letters without a
// partner at that distance nowhere, so they are left alone.
unsigned char to_lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  // For example 0xC9 becomes 0xE9. The range ends at 0xDE because 0xDF, the sharp s, has no
  // capital 0x20 away.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  return c;
}

unsigned char to_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Returns null when memory runs out; the caller owns the copy and frees it with delete[].
unsigned char* copy_text(const unsigned char* s) {
  const size_t n = std::strlen(reinterpret_cast<const char*>(s));
  auto* copy = new (std::nothrow) unsigned char[n + 1];
  if (copy != nullptr) std::memcpy(copy, s, n + 1);
  return copy;
}

bool same_text(const unsigned char* a, const unsigned char* b) {
  return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

}  // namespace

void CTools::Paste(std::ostream& out, const char* text, int* count) {
  const size_t n = std::strlen(text);
  out.write(text, static_cast<std::streamsize>(n));
  if (count != nullptr) *count += static_cast<int>(n);
}

// The comparison is exact, case included. The result points into the list, so it is valid only
// until the list is freed. As add_s2t inserts at the head, the pair added last wins among equal
// keys.
unsigned char* CTools::search_s2t(unsigned char* word, s2tList* list) {
  for (s2tList* node = list; node != nullptr; node = node->next) {
    if (same_text(node->key, word)) return node->text;
  }
  return nullptr;
}

int CTools::add_s2t(unsigned char* key, unsigned char* text, s2tList** list) {
  auto* node = new (std::nothrow) s2tList{copy_text(key), copy_text(text), *list};
  if (node == nullptr) return 0;
  // Either copy may have failed; delete[] accepts the null one. *list is set only after this
  // check, so a failure leaves the old list whole.
  if (node->key == nullptr || node->text == nullptr) {
    delete[] node->key;
    delete[] node->text;
    delete node;
    return 0;
  }
  *list = node;
  return 1;
}

int CTools::add_word(unsigned char* word, wordList** list) {
  auto* node = new (std::nothrow) wordList{copy_text(word), *list};
  if (node == nullptr) return 0;
  if (node->word == nullptr) {
    delete node;
    return 0;
  }
  *list = node;
  return 1;
}

// Compares exactly, so a word in another case is not found.
int CTools::search_word(unsigned char* word, wordList* list) {
  for (wordList* node = list; node != nullptr; node = node->next) {
    if (same_text(node->word, word)) return 1;
  }
  return 0;
}

void CTools::del_s2t_list(s2tList* list) {
  while (list != nullptr) {
    // Read before the node is deleted, as its next field is gone afterwards.
    s2tList* next = list->next;
    delete[] list->key;
    delete[] list->text;
    delete list;
    list = next;
  }
}

void CTools::del_word_list(wordList* list) {
  while (list != nullptr) {
    wordList* next = list->next;
    delete[] list->word;
    delete list;
    list = next;
  }
}

FILE* CTools::cfopen(const char* directory, char separator, const char* name, const char* mode) {
  std::string path(directory);
  path += separator;
  path += name;
  return std::fopen(path.c_str(), mode);
}

void CTools::toupper_string(unsigned char* s) {
  for (; *s != 0; ++s) *s = to_upper(*s);
}

void CTools::tolower_string(unsigned char* s) {
  for (; *s != 0; ++s) *s = to_lower(*s);
}

void CTools::StrLowNCpy(char* dest, const char* src, int n) {
  for (int i = 0; i < n; ++i) {
    // The terminating NUL is copied before the loop ends. With n = 4, "TEXT" gives four letters
    // and no NUL; n = 5 adds it.
    dest[i] = static_cast<char>(to_lower(static_cast<unsigned char>(src[i])));
    if (src[i] == '\0') break;
  }
}

void CTools::strclean(char* s) {
  // The end is trimmed first, so a text of white space only gives length 0 and the second loop
  // stops at once. For "  ab " the length becomes 4 and the start 2, so two bytes move to the
  // front.
  size_t len = std::strlen(s);
  while (len > 0 && is_space(static_cast<unsigned char>(s[len - 1]))) --len;
  size_t start = 0;
  while (start < len && is_space(static_cast<unsigned char>(s[start]))) ++start;
  // The ranges may overlap, which memmove allows and memcpy does not.
  std::memmove(s, s + start, len - start);
  s[len - start] = '\0';
}

void CTools::Split(char* s, int length, char separator, char* before, char* after) {
  // With no room even for a NUL, both buffers stay untouched.
  if (length <= 0) return;
  // Leaves one byte for the NUL; longer parts are cut to this size without notice.
  const size_t cap = static_cast<size_t>(length) - 1;
  // Only the first separator counts: "a=b=c" split at "=" gives "a" and "b=c". The separator must
  // not be NUL, since strchr would then find the end of the text. Neither buffer may overlap s,
  // which is still read after before is written.
  const char* sep = std::strchr(s, separator);
  const size_t head = sep != nullptr ? static_cast<size_t>(sep - s) : std::strlen(s);
  const size_t head_n = head < cap ? head : cap;
  std::memcpy(before, s, head_n);
  before[head_n] = '\0';
  // Without a separator the whole text goes to before, and after stays empty.
  after[0] = '\0';
  if (sep != nullptr) {
    const size_t tail = std::strlen(sep + 1);
    const size_t tail_n = tail < cap ? tail : cap;
    std::memcpy(after, sep + 1, tail_n);
    after[tail_n] = '\0';
  }
}
