// Small string helpers of the Russian module (see volgrin_strings.h).
#include "volgrin/volgrin_strings.h"

#include <algorithm>
#include <cstring>

// Searches, edits, converts and compares byte strings in two layouts, one ended by a NUL and one
// led by its count. The calls share no state and work in the caller's buffers. The yes/no,
// single-character and position forms go through the general search or insert calls, so the edge
// rules stay in one place. Counted positions start at 1, which leaves 0 free to mean absent.
int volgrin_contains(const char* text, const char* part) { return volgrin_find(text, part) >= 0 ? 1 : 0; }

int volgrin_find(const char* text, const char* part) {
  // strstr finds an empty part at index 0, so the empty case is turned away before the search.
  if (*text == '\0' || *part == '\0' || std::strlen(part) > std::strlen(text)) return -1;
  const char* at = std::strstr(text, part);
  return at == nullptr ? -1 : static_cast<int>(at - text);
}

int volgrin_char_index(const char* text, char c) {
  const char* at = std::strchr(text, c);
  // strchr also matches the terminator, so a NUL c is turned into -1 here.
  return at == nullptr || c == '\0' ? -1 : static_cast<int>(at - text);
}

void volgrin_cut_eol(char* text) { text[std::strcspn(text, "\r\n")] = '\0'; }

bool volgrin_insert_char(char c, char* text, int i, size_t size) {
  const char part[2] = {c, '\0'};
  // volgrin_insert_text counts an empty part as success, so a NUL c has to be refused first.
  return c != '\0' && volgrin_insert_text(part, text, i, size);
}

bool volgrin_insert_text(const char* part, char* text, int i, size_t size) {
  const size_t length = std::strlen(text);
  const size_t added = std::strlen(part);
  if (added == 0) return true;
  // Text "abc" with part "de" and the NUL needs 6 bytes: size 6 passes, size 5 is refused.
  if (length + added + 1 > size) return false;
  const size_t at = i < 0 ? 0 : std::min(static_cast<size_t>(i), length);
  // The tail moves together with its NUL, and before the part is written over its old place.
  std::memmove(text + at + added, text + at, length - at + 1);
  std::memcpy(text + at, part, added);
  return true;
}

void volgrin_remove_chars(char* text, int i, int n) {
  const size_t length = std::strlen(text);
  if (i < 0 || n <= 0 || static_cast<size_t>(i) >= length) return;
  const size_t gone = std::min(static_cast<size_t>(n), length - static_cast<size_t>(i));
  // "abcdef" with i 2 and n 3 moves 2 bytes, the "f" and the NUL, and leaves "abf".
  std::memmove(text + i, text + i + gone, length - static_cast<size_t>(i) - gone + 1);
}

int volgrin_differs_at(const char* text, int i, int n, const char* part) {
  if (i < 0 || n < 0) return 1;
  return std::strncmp(text + i, part, static_cast<size_t>(n)) == 0 ? 0 : 1;
}

uint8_t* volgrin_str_to_counted(uint8_t* out, const char* text) {
  const size_t length = std::min<size_t>(std::strlen(text), 255);
  out[0] = static_cast<uint8_t>(length);
  std::memcpy(out + 1, text, length);
  out[length + 1] = 0;
  return out;
}

char* volgrin_counted_to_str(char* out, const uint8_t* counted, size_t size) {
  // Without this return a size of 0 would make size - 1 wrap to a huge bound.
  if (size == 0) return out;
  const size_t length = std::min<size_t>(counted[0], size - 1);
  std::memcpy(out, counted + 1, length);
  out[length] = '\0';
  return out;
}

uint8_t* volgrin_copy_counted(uint8_t* out, const uint8_t* counted) {
  std::memmove(out, counted, static_cast<size_t>(counted[0]) + 1);
  return out;
}

uint8_t* volgrin_counted_part(uint8_t* out, const uint8_t* counted, int from, int max) {
  const int count = counted[0];
  const int first = std::max(from, 1);
  // With 5 content bytes, from 4 and max 10 give a length of 2; from 7 gives -1, clamped to 0.
  const int length = std::clamp(std::min(count - first + 1, max), 0, 255);
  std::memmove(out + 1, counted + first, static_cast<size_t>(length));
  out[0] = static_cast<uint8_t>(length);
  return out;
}

const uint8_t* volgrin_counted_find(const uint8_t* counted, int from, int max, uint8_t c) {
  const int count = counted[0];
  const int first = std::max(from, 1);
  // Capping max by count before the sum keeps a huge max from overflowing. With count 5, from 3
  // and max 2 the positions tried are 3 and 4.
  const int last = std::min(first + std::min(max, count) - 1, count);
  for (int p = first; p <= last; ++p) {
    if (counted[p] == c) return counted + p;
  }
  return nullptr;
}

int volgrin_counted_index(const uint8_t* counted, int from, int max, uint8_t c) {
  const uint8_t* at = volgrin_counted_find(counted, from, max, c);
  return at == nullptr ? 0 : static_cast<int>(at - counted);
}

void volgrin_counted_remove(uint8_t* counted, int i, int n) {
  const int count = counted[0];
  if (i < 1 || i > count || n <= 0) return;
  const int gone = std::min(n, count - i + 1);
  std::memmove(counted + i, counted + i + gone, static_cast<size_t>(count - i - gone + 1));
  counted[0] = static_cast<uint8_t>(count - gone);
}

namespace {

int compare_bytes(const uint8_t* a, size_t a_length, const uint8_t* b, size_t b_length) {
  const int c = std::memcmp(a, b, std::min(a_length, b_length));
  if (c != 0) return c;
  return a_length < b_length ? -1 : (a_length > b_length ? 1 : 0);
}

}  // namespace

int volgrin_cmp_counted(const uint8_t* a, const uint8_t* b) { return compare_bytes(a + 1, a[0], b + 1, b[0]); }

int volgrin_cmp_counted_str(const uint8_t* counted, const char* text) {
  const size_t length = counted[0] == 255 ? 254 : counted[0];
  return compare_bytes(counted + 1, length, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

double volgrin_identity(double x) { return x; }

uint8_t volgrin_upper_char(uint8_t c) {
  // The small letters lie in two runs at different distances from their capitals, hence two
  // offsets: 0xE5 becomes 0x95, 0xA5 becomes 0x85.
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);  // a-p
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);  // r-ya
  if (c == 0xF1) return 0xF0;                                          // yo
  return c;
}

void volgrin_display_text(const char* text, char* out, size_t size) {
  if (size == 0) return;
  // The Latin letters of A to Ya (0x80 to 0x9F).
  static const char kLatin[] = "abvgdexzijklmnoprstufhcqw$'y'eua";
  size_t n = 0;
  for (; text[n] != '\0' && n + 1 < size; ++n) {
    const auto c = static_cast<uint8_t>(text[n]);
    const uint8_t capital = volgrin_upper_char(c);
    if (c < 0x80 || c == 0xF0 || c == 0xF1) {
      out[n] = text[n];
    } else {
      out[n] = capital <= 0x9F ? kLatin[capital - 0x80] : ' ';
    }
  }
  out[n] = '\0';
}
