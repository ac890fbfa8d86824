// Sentence text to codes: words of letters between word brackets, number
// words, punctuation words, quotes and dashes, marks of held items and the
// groups of given words; the syllable count of every word.
#include <cstring>
#include <initializer_list>

#include "global/appl/vox.h"
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

constexpr unsigned char kGroup = 200;
constexpr unsigned char kGivenOpen = 201;
constexpr unsigned char kGivenClose = 202;
constexpr int kMaxDigits = 24;
constexpr int kNumberCodesBound = 512;  // codes a 24-digit reading can take

bool is_blank(unsigned char c) { return c == ' ' || c == '\n'; }
// The letters of the sentence text; the capital E with acute (144), which
// the lower-casing knows, counts as one too.
bool is_letter(unsigned char c) { return is_letter_dos(c) != 0 || c == 144; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_punctuation(unsigned char c) { return std::strchr("!,?:;()", c) != nullptr || c == 0xA8 || c == 0xAD; }

int32_t lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c == 144) return 130;
  if (c == 154) return 129;
  if (c == 165) return 164;
  return c;
}

class TextReader {
 public:
  TextReader(const char* text, int length, SierrAnalysis& a)
      : m_text(reinterpret_cast<const unsigned char*>(text)), m_length(length), m_a(a) {}

  void run() {
    word_of({kSentenceStart}, kClassSentenceStart);
    while (m_a.codes.n < kCodesReadLimit && !m_stop) {
      while (m_at < m_length && is_blank(m_text[m_at])) ++m_at;
      if (m_at >= m_length) break;
      token();
    }
    if (m_stop) m_a.truncated = true;
  }

 private:
  unsigned char at(int i) const { return i < m_length ? m_text[i] : 0; }

  void token() {
    const unsigned char c = m_text[m_at];
    if (is_letter(c)) {
      letter_word(capital_class());
    } else if (is_digit(c)) {
      number();
    } else if (c == kGroup) {
      group();
    } else if (is_punctuation(c)) {
      ++m_at;
      word_of({c}, kClassText);
    } else if (c == '.') {
      int dots = 0;
      while (at(m_at) == '.') ++m_at, ++dots;
      if (dots == 1) word_of({'.'}, kClassFullStop);
      if (dots >= 3) word_of({kEllipsis}, kClassEllipsis);
    } else if (c == '"') {
      ++m_at;
      word_of({m_quote_open ? kQuoteClose : kQuoteOpen}, m_quote_open ? kClassQuoteClose : kClassQuoteOpen);
      m_quote_open = !m_quote_open;
    } else if (c == '-') {
      ++m_at;
      word_of({m_dash_open ? kDashClose : kDashOpen}, m_dash_open ? kClassDashClose : kClassDashOpen);
      m_dash_open = !m_dash_open;
    } else if (c == '&' && at(m_at + 1) == '&') {
      m_at += 2;
      if (!m_a.marks.push(m_a.classes.n)) m_stop = true;
    } else {
      ++m_at;
    }
  }

  // A capital A-Z that does not begin the sentence's first word: a proper
  // name, or with a single letter a spelled capital.
  int32_t capital_class() const {
    const unsigned char c = m_text[m_at];
    const bool first_word = m_a.codes.n >= 2 && m_a.codes[m_a.codes.n - 2] == kSentenceStart;
    if (c < 'A' || c > 'Z' || first_word) return kClassText;
    return is_letter(at(m_at + 1)) || (at(m_at + 1) == '-' && is_letter(at(m_at + 2))) ? kClassProperName
                                                                                          : kClassNumber;
  }

  // The letters of a word from the current byte on; a hyphen before a
  // letter joins it, a hyphen at a line's end joins the next line's word.
  void letter_word(int32_t word_class) {
    int32_t letters[kTextMax];
    int n = 0;
    while (m_at < m_length && n < kTextMax) {
      const unsigned char c = m_text[m_at];
      if (is_letter(c)) {
        letters[n++] = lower(c);
        ++m_at;
      } else if (c == '-' && is_letter(at(m_at + 1))) {
        ++m_at;
      } else if (c == '-' && at(m_at + 1) == '\n') {
        m_at += 2;
        while (m_at < m_length && is_blank(m_text[m_at])) ++m_at;
      } else {
        break;
      }
    }
    write_word(letters, n, word_class);
  }

  void number() {
    char digits[kMaxDigits];
    int n = 0;
    while (m_at < m_length && n < kMaxDigits) {
      const unsigned char c = m_text[m_at];
      if (is_digit(c)) {
        digits[n++] = static_cast<char>(c);
        ++m_at;
      } else if (c == '.' && n > 0 && is_digit(at(m_at + 1))) {
        ++m_at;
      } else {
        break;
      }
    }
    if (!m_a.codes.room(kNumberCodesBound) || !m_a.classes.room(kNumberCodesBound / 4)) {
      m_stop = true;
      return;
    }
    sierr_read_number(digits, n, m_a.codes, m_a.classes);
    if (at(m_at) == ',' && is_digit(at(m_at + 1))) {
      ++m_at;
      const int32_t coma[] = {'c', 'o', 'm', 'a'};
      write_word(coma, 4, kClassText);
    }
  }

  // Bytes 200 ... 200: given words, each with the next preset class; 201
  // and 202 mark where the phones of a given word begin and end.
  void group() {
    ++m_at;
    while (m_at < m_length && m_text[m_at] != kGroup && !m_stop) {
      const unsigned char c = m_text[m_at];
      if (c == kGivenOpen || c == kGivenClose) {
        ++m_at;
        if (!m_a.codes.push(c == kGivenOpen ? kGivenBegin : kGivenEnd)) m_stop = true;
      } else if (is_letter(c)) {
        const int32_t preset =
            m_a.preset_next < m_a.presets.n ? m_a.presets[m_a.preset_next++] : kClassText;
        letter_word(preset);
      } else {
        ++m_at;
      }
    }
    if (m_at < m_length) ++m_at;
  }

  void word_of(std::initializer_list<int32_t> inner, int32_t word_class) {
    write_word(inner.begin(), static_cast<int>(inner.size()), word_class);
  }

  void write_word(const int32_t* inner, int n, int32_t word_class) {
    if (!m_a.codes.room(n + 2) || !m_a.classes.room(1)) {
      m_stop = true;
      return;
    }
    m_a.codes.push(kWordBegin);
    for (int i = 0; i < n; ++i) m_a.codes.push(inner[i]);
    m_a.codes.push(kWordEnd);
    m_a.classes.push(word_class);
  }

  const unsigned char* m_text;
  int m_length;
  SierrAnalysis& m_a;
  int m_at = 0;
  bool m_quote_open = false;
  bool m_dash_open = false;
  bool m_stop = false;  // a list filled
};

bool is_vowel_letter(int32_t c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 129 || c == 130 || (c >= 160 && c <= 163);
}

}  // namespace

void sierr_text_to_codes(const char* text, int length, SierrAnalysis& a) {
  a.codes.clear();
  a.classes.clear();
  a.marks.clear();
  a.preset_next = 0;
  TextReader(text, length, a).run();
}

void sierr_count_syllables(const CodeList<kCodesMax>& codes, CodeList<kWordsMax>& counts) {
  counts.clear();
  int nuclei = 0;
  bool in_word = false;
  for (int i = 0; i < codes.n; ++i) {
    const int32_t c = codes[i];
    if (c == kWordBegin) {
      in_word = true;
      nuclei = 0;
    } else if (c == kWordEnd) {
      if (in_word) counts.push(kSyllableBase + nuclei);
      in_word = false;
    } else if (in_word) {
      const int32_t next = codes[i + 1];
      if (c == 'a' || c == 'e' || c == 'o' || c == 130 || (c >= 160 && c <= 163)) {
        ++nuclei;
      } else if ((c == 'i' || c == 'u' || c == 129) && !is_vowel_letter(next)) {
        ++nuclei;
      } else if (c == 'y' && next == kWordEnd) {
        ++nuclei;
      }
    }
  }
}

}  // namespace sierr
