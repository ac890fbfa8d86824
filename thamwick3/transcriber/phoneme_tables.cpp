// The rows of the four phoneme tables.
#include "thamwick3/transcriber/phoneme_tables.h"

#include <cstdint>
#include <vector>

namespace {

// Holds the permitted onset and coda clusters, the vowel weights and the consonant sonority
// levels, and answers questions about them in two ways. The name functions count rows from 0 while
// the number functions take a place from 1, so row n has place n + 1. The functions that take a
// text use a RowIndex built from the same rows on first use, which spares a search of the table
// for each token. Both routes give 0 for what a table lacks, so no row may carry the number 0.
struct PhonemeRow {
  const char* text;
  int number;
};

// The bound is the header's constant: one row too many fails to compile, while a constant left too
// large would add rows with a null text and the number 0.
constexpr PhonemeRow kOnsets[ONSET_CLUSTER_ROWS] = {
    {"s k l", 3}, {"s k r", 3}, {"s k w", 3}, {"s k y", 3}, {"s p l", 3}, {"s p r", 3}, {"s p y", 3},
    {"s t r", 3}, {"s t y", 3}, {"b l", 2},   {"b r", 2},   {"b y", 2},   {"d r", 2},   {"d w", 2},
    {"d y", 2},   {"f l", 2},   {"f r", 2},   {"f y", 2},   {"g l", 2},   {"g r", 2},   {"g w", 2},
    {"g y", 2},   {"h y", 2},   {"k l", 2},   {"k r", 2},   {"k w", 2},   {"k y", 2},   {"l y", 2},
    {"m y", 2},   {"n y", 2},   {"p l", 2},   {"p r", 2},   {"p y", 2},   {"s f", 2},   {"s k", 2},
    {"s l", 2},   {"s m", 2},   {"s n", 2},   {"s p", 2},   {"s t", 2},   {"s w", 2},   {"s y", 2},
    {"sh r", 2},  {"t r", 2},   {"t w", 2},   {"t y", 2},   {"th r", 2},  {"th w", 2},  {"th y", 2},
    {"v r", 2},   {"v y", 2},   {"z y", 2},
};

// Phonemes are separated by exactly one blank because the syllabifier joins its lookup keys that
// way; a row spaced otherwise would not match.
constexpr PhonemeRow kCodas[CODA_CLUSTER_ROWS] = {
    {"k s t s", 4}, {"k s th s", 4}, {"l f th s", 4}, {"l k t s", 4}, {"l p t s", 4}, {"m p s t", 4},
    {"m p t s", 4}, {"ng k t s", 4}, {"r m th s", 4}, {"d s t", 3},   {"d th s", 3},   {"f t s", 3},
    {"f th s", 3},  {"k s t", 3},    {"k s th", 3},   {"k t s", 3},   {"l b d", 3},    {"l b z", 3},
    {"l ch t", 3},  {"l d z", 3},    {"l f s", 3},    {"l f t", 3},   {"l f th", 3},   {"l jh d", 3},
    {"l k s", 3},   {"l k t", 3},    {"l m d", 3},    {"l m z", 3},   {"l n z", 3},    {"l p s", 3},
    {"l p t", 3},   {"l s t", 3},    {"l sh t", 3},   {"l t s", 3},   {"l th s", 3},   {"l v d", 3},
    {"l v z", 3},   {"m f s", 3},    {"m f t", 3},    {"m p s", 3},   {"m p t", 3},    {"m th s", 3},
    {"n ch t", 3},  {"n d z", 3},    {"n jh d", 3},   {"n s t", 3},   {"n t s", 3},    {"n th s", 3},
    {"n z d", 3},   {"ng k s", 3},   {"ng k t", 3},   {"ng s t", 3},  {"ng th s", 3},  {"p s t", 3},
    {"p t s", 3},   {"p th s", 3},   {"r b d", 3},    {"r b z", 3},   {"r ch t", 3},   {"r d th", 3},
    {"r d z", 3},   {"r f s", 3},    {"r f t", 3},    {"r f th", 3},  {"r g d", 3},    {"r g z", 3},
    {"r jh d", 3},  {"r k s", 3},    {"r k t", 3},    {"r m d", 3},   {"r m f", 3},    {"r m p", 3},
    {"r m th", 3},  {"r m z", 3},    {"r n ch", 3},   {"r n d", 3},   {"r n jh", 3},   {"r n s", 3},
    {"r n t", 3},   {"r n th", 3},   {"r n z", 3},    {"r p s", 3},   {"r p t", 3},    {"r p th", 3},
    {"r s k", 3},   {"r s p", 3},    {"r s t", 3},    {"r sh t", 3},  {"r t s", 3},    {"r t th", 3},
    {"r th s", 3},  {"r th t", 3},   {"r v d", 3},    {"r v z", 3},   {"r z d", 3},    {"r zh d", 3},
    {"s k s", 3},   {"s k t", 3},    {"s p s", 3},    {"s p t", 3},   {"s t s", 3},    {"t s t", 3},
    {"t th s", 3},  {"b d", 2},      {"b z", 2},      {"ch t", 2},    {"d th", 2},     {"d z", 2},
    {"dh d", 2},    {"dh z", 2},     {"f s", 2},      {"f t", 2},     {"f th", 2},     {"g d", 2},
    {"g z", 2},     {"jh d", 2},     {"k s", 2},      {"k t", 2},     {"l b", 2},      {"l ch", 2},
    {"l d", 2},     {"l f", 2},      {"l jh", 2},     {"l k", 2},     {"l m", 2},      {"l n", 2},
    {"l p", 2},     {"l s", 2},      {"l sh", 2},     {"l t", 2},     {"l th", 2},     {"l v", 2},
    {"l z", 2},     {"m d", 2},      {"m f", 2},      {"m p", 2},     {"m th", 2},     {"m z", 2},
    {"n ch", 2},    {"n d", 2},      {"n jh", 2},     {"n s", 2},     {"n t", 2},      {"n th", 2},
    {"n z", 2},     {"ng d", 2},     {"ng k", 2},     {"ng th", 2},   {"ng z", 2},     {"p s", 2},
    {"p t", 2},     {"p th", 2},     {"r b", 2},      {"r ch", 2},    {"r d", 2},      {"r f", 2},
    {"r g", 2},     {"r jh", 2},     {"r k", 2},      {"r m", 2},     {"r n", 2},      {"r p", 2},
    {"r s", 2},     {"r sh", 2},     {"r t", 2},      {"r th", 2},    {"r v", 2},      {"r z", 2},
    {"r zh", 2},    {"s k", 2},      {"s p", 2},      {"s t", 2},     {"sh t", 2},     {"t s", 2},
    {"t th", 2},    {"th s", 2},     {"th t", 2},     {"v d", 2},     {"v z", 2},      {"z d", 2},
    {"zh d", 2},
};

// The syllabifier takes any number other than 0 as a vowel, so the -1 rows form syllables too. The
// stress step writes a mark only after a weight of 2 or more, so "@" and "l=" never get one.
constexpr PhonemeRow kVowels[VOWEL_WEIGHT_ROWS] = {
    {"@", 1},  {"@@", 3}, {"a", 2},  {"aa", 3}, {"ai", 4}, {"au", 4}, {"e", 2},   {"e@", 4},  {"ei", 4},
    {"i", 2},  {"i@", 4}, {"ii", 3}, {"o", 2},  {"oi", 4}, {"oo", 3}, {"ou", 4},  {"u", 2},   {"u@", 4},
    {"uh", 2}, {"uu", 3}, {"ah", 3}, {"l=", -1}, {"m=", -1}, {"n=", -1}, {"r=", -1},
};

// When no cluster table settles a split, the syllabifier cuts before the first consonant of the
// lowest level: "m g b" has levels 3, 2, 2 and becomes "m . g b".
constexpr PhonemeRow kConsonants[CONSONANT_SONORITY_ROWS] = {
    {"b", 2},  {"ch", 1}, {"d", 2}, {"dh", 2}, {"f", 1},  {"g", 2},  {"h", 1}, {"jh", 2},
    {"k", 1},  {"l", 5},  {"m", 3}, {"n", 3},  {"ng", 3}, {"p", 1},  {"r", 5}, {"s", 1},
    {"sh", 1}, {"t", 1},  {"th", 1}, {"v", 2}, {"w", 4},  {"y", 4},  {"z", 2}, {"zh", 2},
};

template <int N>
const char* row_text(const PhonemeRow (&rows)[N], int n) {
  return n >= 0 && n < N ? rows[n].text : nullptr;
}

// A failed trie lookup gives place 0, which falls outside the range and yields 0 without a check
// by the caller. In kVowels place 1 gives 1 for "@", place 25 gives -1 for "r=" and place 26 gives
// 0.
template <int N>
int row_number(const PhonemeRow (&rows)[N], int place) {
  return place >= 1 && place <= N ? rows[place - 1].number : 0;
}

// The rows of a table by their texts: texts of one or two 7-bit
// characters straight by those characters, any other in a list. A text is
// read up to its first NUL, as a C string would be.
class RowIndex {
 public:
  template <int N>
  explicit RowIndex(const PhonemeRow (&rows)[N]) {
    // The array has no initializer, so each slot must be marked absent before the rows go in.
    for (int8_t& number : m_short) number = kAbsent;
    for (const PhonemeRow& row : rows) {
      const int slot = short_slot(row.text);
      if (slot < 0) {
        // The list keeps table order, so the search in number() also finds the first of equal
        // texts.
        m_long.push_back(row);
      } else if (m_short[slot] == kAbsent) {
        // The number must fit in int8_t and differ from -128, which marks an empty slot.
        m_short[slot] = static_cast<int8_t>(row.number);
      }
    }
  }

  int number(std::string_view text) const {
    // Without a NUL, find gives npos and the whole text stays. After the cut a second character is
    // never 0, so a one-character text cannot share its slot with a longer one.
    text = text.substr(0, text.find('\0'));
    if (const int slot = short_slot(text); slot >= 0) return m_short[slot] == kAbsent ? 0 : m_short[slot];
    for (const PhonemeRow& row : m_long) {
      if (text == row.text) return row.number;
    }
    return 0;
  }

 private:
  static constexpr int8_t kAbsent = INT8_MIN;

  // The place of a text of one or two 7-bit characters, -1 for any other.
  static int short_slot(std::string_view text) {
    if (text.empty() || text.size() > 2) return -1;
    // Plain char may be signed; without the cast a byte from 128 up could turn negative, pass the
    // test below and index before the array.
    const auto first = static_cast<unsigned char>(text[0]);
    const auto second = text.size() == 2 ? static_cast<unsigned char>(text[1]) : 0u;
    if (first >= 128 || second >= 128) return -1;
    // A single character counts as having 0 for its second: "@" (64) gives 64 * 128 = 8192 and
    // "@@" gives 8256. The highest slot is 127 * 128 + 127 = 16383, the last of the array.
    return static_cast<int>(first * 128 + second);
  }

  int8_t m_short[128 * 128];  // by short_slot: the row number, kAbsent for none
  std::vector<PhonemeRow> m_long;
};

}  // namespace

const char* onset_name(int n) { return row_text(kOnsets, n); }
const char* coda_name(int n) { return row_text(kCodas, n); }
const char* vowel_name(int n) { return row_text(kVowels, n); }
const char* consonant_name(int n) { return row_text(kConsonants, n); }

int onset_length(int place) { return row_number(kOnsets, place); }
int coda_length(int place) { return row_number(kCodas, place); }
int vowel_weight(int place) { return row_number(kVowels, place); }
int consonant_sonority(int place) { return row_number(kConsonants, place); }

int vowel_weight_of(std::string_view text) {
  // A local static is initialized once, even with concurrent first calls, and is only read
  // afterwards.
  static const RowIndex index(kVowels);
  return index.number(text);
}

int consonant_sonority_of(std::string_view text) {
  static const RowIndex index(kConsonants);
  return index.number(text);
}
