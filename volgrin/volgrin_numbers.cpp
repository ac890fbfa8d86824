// Numbers written in digits read out as words: the case and gender from
// the first noun that follows (or a preposition before), the groups of
// three digits read from the digit word tables with their scale words (the
// accusative of один, which the tables leave out, by the noun's gender),
// a year before год read as an ordinal (volgrin_years.cpp), a unit after a
// number in the form the number asks for (volgrin_units.cpp), and the
// reading spread over word slots of the sentence.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_ordinals.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"
#include "volgrin/volgrin_strings.h"

namespace {

bool all_digits(const char* word) {
  if (word[0] == '\0') return false;
  for (const char* c = word; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

bool fits(int number, int form) {
  switch (number) {
    case 1: return form < 9 || form > 14;
    case 2:
    case 3: return form != 1 && (form < 3 || form > 9) && form != 12;
    default: return form != 1 && (form < 9 || form > 12);
  }
}

}  // namespace

int volgrin_number_form(const char* digits) {
  const size_t n = std::strlen(digits);
  const int u = digits[n - 1] - '0';
  const int t = n > 1 ? digits[n - 2] - '0' : 0;
  if (t == 1) return 4;
  if (u == 1) return 1;
  if (u == 2) return 2;
  if (u == 3 || u == 4) return 3;
  return 4;
}

std::string volgrin_scale_word(int level, int column, int form) {
  static const char* const kStems[] = {"", " \xE2\xEB<\xE1\xEF\xE7", " \xAC\xA8\xAB\xAB\xA8\xAE<\xAD",
                                       " \xAC\xA8\xAB\xAB\xA8\xA0<\xE0\xA4", " \xE2\xE0\xA8\xAB\xAB\xA8\xAE<\xAD"};
  if (form < 0 || form > 14 || level < 1 || level > 4) return "";
  const std::string stem = kStems[level];
  if (level == 1) {
    // тысяча, тысяче, тысячей, тысячу; тысячи, тысячам, тысячами, тысячах; тысяч
    if (column == 0) {
      if (volgrin_in_list(form, {4, 7, 8, 11, 14})) return stem + "\xA5";
      if (form == 6 || form == 13) return stem + "\xA5\xA9";
      // The accusative, also that of a number ending in a thousand and one
      // (одну тысячу одну книгу).
      if (form == 5 || form == 12) return stem + "\xE3";
      return stem + "\xA0";
    }
    if (form == 11) return stem + "\xA0\xAC";
    if (form == 13) return stem + "\xA0\xAC\xA8";
    if (form == 14) return stem + "\xA0\xE5";
    if (column == 1 || form == 12) return stem + "\xA8";
    return stem;
  }
  if (column == 0) {
    if (form == 4 || form == 11) return stem + "\xE3";
    if (form == 6 || form == 13) return stem + "\xAE\xAC";
    if (form == 7 || form == 8 || form == 14) return stem + "\xA5";
    return stem;
  }
  if (form == 11) return stem + "\xA0\xAC";
  if (form == 13) return stem + "\xA0\xAC\xA8";
  if (form == 14) return stem + "\xA0\xE5";
  if (column == 1 || form == 12) return stem + "\xA0";
  return stem + "\xAE\xA2";
}

namespace {

std::string text_of(const char* word) { return word != nullptr ? std::string(word) : std::string(); }

bool animate_masculine(int gender) { return gender == 4 || gender == 8; }

// The accusative of один by the noun's gender, which the digit tables
// leave out: feminine одну, animate masculine as the genitive (одного),
// the others as the nominative (один, одно).
std::string one_accusative(const Canal* canal, int gender) {
  if (gender == 2 || gender == 5) return volgrin_one_accusative[0];
  return text_of(volgrin_digit1(canal, '1', animate_masculine(gender) ? 2 : 1, gender));
}

// The form that reads a number below a thousand in the genitive after a
// preposition: the digit tables hold the genitive of 1 to 4 with the
// plural forms, and that of the tens, the teens and 5 to 9 as the
// prepositional plural (пяти, двадцати); the hundreds are then mended
// (двухстах: двухсот).
constexpr int kGenitiveReading = 14;

// A scale word of a reading in the prepositional (тысяче, тысячах,
// миллионе, миллионах) in the genitive (тысячи, тысяч, миллиона,
// миллионов); other words as they are.
std::string genitive_scale(const std::string& word) {
  static const std::string kSingular = "\xA5";        // "е" (cp866)
  static const std::string kPlural = "\xA0\xE5";     // "ах"
  for (int level = 1; level <= 4; ++level) {
    const std::string stem = volgrin_scale_word(level, 2, 0).substr(1);  // тысяч, миллионов ...
    const std::string base = level == 1 ? stem : stem.substr(0, stem.size() - 2);
    if (word == base + kSingular) return base + (level == 1 ? "\xA8" : "\xA0");  // тысячи, миллиона
    if (word == base + kPlural) return stem;                                        // тысяч, миллионов
  }
  return word;
}

// A number's reading in the genitive: each hundred in -стах becomes -сот,
// each scale word takes the genitive, and a thousand that opens the number
// is said without одной (около тысячи человек).
std::string genitive_reading(const std::string& reading) {
  static const std::string kPrepositional = "\xE1\xE2\xA0<\xE5";  // "ста<х" (cp866)
  static const std::string kGenitive = "\xE1\xAE<\xE2";            // "со<т"
  std::string out = reading;
  for (size_t at = out.find(kPrepositional); at != std::string::npos; at = out.find(kPrepositional, at)) {
    out.replace(at, kPrepositional.size(), kGenitive);
    at += kGenitive.size();
  }
  std::string words;
  size_t start = 0;
  bool first = true;
  static const std::string kOne = "\xAE\xA4\xAD";                 // "одн"
  const std::string thousand = volgrin_scale_word(1, 2, 0).substr(1);  // "тысяч"
  while (start < out.size()) {
    const size_t end = std::min(out.find(' ', start), out.size());
    std::string word = out.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    word = genitive_scale(word);
    const bool opening_one = first && word.compare(0, kOne.size(), kOne) == 0 && out.find(thousand, end) == end + 1;
    first = false;
    if (opening_one) continue;
    words += (words.empty() ? "" : " ") + word;
  }
  return words;
}

// The case and gender of word w's reading; -1 when no noun fits.
// *genitive: the number is read in the genitive after a preposition.
void agreement(Canal* canal, int w, const char* digits, int* form, int* gender, bool* genitive) {
  *genitive = false;
  const int number = volgrin_number_form(digits);
  *form = -1;
  *gender = 0;
  const int last = std::min(w + 5, canal->WordCount);
  bool noun = false;
  for (int k = w + 1; k <= last && !noun; ++k) {
    // A noun after a preposition is the preposition's (3 из 5 матчей).
    if (volgrin_in_words(volgrin_number_stops[0], volgrin_bare(canal, k).c_str()) != 0) break;
    const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(k)];
    bool nominative = false;
    for (int a = 1; a <= info.NbAna; ++a) {
      const VolgrinAnalysis& x = info.Ana[a];
      if (x.Pos != 1 && x.Pos != 2) continue;
      // The first noun is the one the number counts, whether its form fits
      // or not (5 рублей): the number never agrees with a noun beyond it.
      noun = true;
      if (!fits(number, x.Form)) continue;
      nominative = nominative || x.Form == 1;
      *form = x.Form;
      *gender = number <= 3 ? x.Gram : 0;
    }
    // An animate masculine noun's accusative is its genitive (студента):
    // an accusative that reads as the nominative (студент) is the
    // nominative.
    if (*form == 5 && nominative && animate_masculine(*gender)) *form = 1;
  }
  if (*form >= 0 && !volgrin_in_list(*form, {1, 2, 3, 5, 10})) return;
  const int governed = volgrin_number_preposition(canal, w);
  if (governed == 10) {
    *form = kGenitiveReading;
    *genitive = true;
  } else if (governed != 0) {
    *form = governed;
  } else if (*form < 0) {
    *form = 0;
  }
}

}  // namespace

int volgrin_number_preposition(const Canal* canal, int w) {
  // Only a preposition right before the number governs it: one before a
  // noun that stands between governs that noun (до школы 2 км).
  if (w <= 1) return 0;
  const std::string word = volgrin_bare(canal, w - 1);
  if (volgrin_in_words(volgrin_number_dative[0], word.c_str()) != 0) return 11;
  if (volgrin_in_words(volgrin_number_genitive[0], word.c_str()) != 0) return 10;
  return 0;
}

void volgrin_number_group(const Canal* canal, char* out, size_t out_size, char* text,
                          const char* digits, int gender, int form, int level) {
  const size_t n = std::strlen(digits);
  const char u = digits[n - 1];
  int f = form;
  if (level >= 1) {
    if (std::strchr("234", u) != nullptr && f == 10) f = 1;
    if (u == '1') {
      if (f == 9 || f == 10) f = 1;
      else if (f >= 11 && f <= 13) f -= 7;
      else if (f == 14) f = 8;
    }
  }
  // The words of 2 by gender are those before a genitive singular (два,
  // две); the nominative and accusative rows hold one word for every
  // gender, so a feminine 2 (две книги, две тысячи) reads from the former.
  auto units = [&](char d) {
    if (d == '1' && f == 5) return one_accusative(canal, gender);
    const bool nominative_two = d == '2' && volgrin_in_list(f, {0, 1, 5, 9, 12});
    return text_of(volgrin_digit1(canal, d, nominative_two ? 2 : f, gender));
  };
  auto tens = [&](char d) { return text_of(volgrin_digit2(canal, d, f)); };
  auto hundreds = [&](char d) { return text_of(volgrin_digit3(canal, d, f)); };
  auto teens = [&](char t, char d) {
    const int value = (t - '0') * 10 + (d - '0');
    return text_of(volgrin_digit4(canal, value < 20 ? value : t - '0', f));
  };
  std::string reading;
  if (n == 1) {
    reading = units(u);
  } else if (n == 2) {
    const char t = digits[0];
    reading = u == '0' || t == '1' ? teens(t, u) : tens(t) + " " + units(u);
  } else {
    const char h = digits[n - 3];
    const char t = digits[n - 2];
    reading = u != '0' && t != '1' ? hundreds(h) + " " + tens(t) + " " + units(u) : hundreds(h) + " " + teens(t, u);
  }
  if (level >= 1) {
    if (level >= 2) {
      const char* head = level == 2 ? "  \xE2\xEB" : "  \xAC\xA8";  // "ты", "ми"
      if (std::strncmp(text, head, 4) == 0) {
        size_t cut = 2;
        while (text[cut] != '\0' && text[cut] != ' ') ++cut;
        std::memmove(text, text + cut, std::strlen(text + cut) + 1);
      }
    }
    const int last = (n > 1 ? (digits[n - 2] - '0') * 10 : 0) + (u - '0');
    const int column = last % 10 == 1 && last != 11 ? 0 : (last % 10 >= 2 && last % 10 <= 4 && last / 10 != 1) ? 1 : 2;
    reading += volgrin_scale_word(level, column, form);
  }
  kvx::bounded_copy(out, out_size, reading.c_str());
}

void volgrin_read_numbers(Canal* canal) {
  volgrin_read_abbreviations(canal);
  volgrin_read_units(canal);
  volgrin_read_dates(canal);
  volgrin_read_ordinals(canal);
  for (int w = canal->WordCount; w >= 1; --w) {
    char digits[VOLGRIN_WORD];
    kvx::bounded_copy(digits, sizeof digits, volgrin_word(canal, w));
    if (!all_digits(digits)) continue;
    std::string year;
    if (volgrin_year_reading(canal, w, digits, &year)) {
      // A year and its noun are said in one breath: the links of its words
      // take no break (after its тысяча or before its noun).
      const int placed = volgrin_place_reading(canal, year.c_str(), w);
      for (int k = w; k < w + placed; ++k) canal->WordLink[static_cast<size_t>(k)] = '=';
      continue;
    }
    const bool unit = volgrin_unit_after_number(canal, w, volgrin_number_form(digits));
    int form = 0;
    int gender = 0;
    bool genitive = false;
    agreement(canal, w, digits, &form, &gender, &genitive);
    // The unit's analysis served the agreement; its word keeps its stress
    // marks, as the number's words do.
    if (unit) canal->WordInfo[static_cast<size_t>(w + 1)].NbAna = 0;
    // The last 15 digits, read in groups of three from the right.
    const size_t length = std::strlen(digits);
    const char* from = digits + (length > 15 ? length - 15 : 0);
    std::string number(from);
    char text[1024] = "";
    for (int level = 0; !number.empty() && level <= 4; ++level) {
      const size_t take = std::min<size_t>(3, number.size());
      const std::string group = number.substr(number.size() - take);
      number.resize(number.size() - take);
      char reading[256];
      volgrin_number_group(canal, reading, sizeof reading, text, group.c_str(),
                           level == 0 ? gender : level == 1 ? 2 : 1, form, level);
      const std::string joined = std::string(reading) + " " + text;
      kvx::bounded_copy(text, sizeof text, joined.c_str());
    }
    volgrin_place_reading(canal, genitive ? genitive_reading(text).c_str() : text, w);
  }
}

int volgrin_place_reading(Canal* canal, const char* reading, int w) {
  // The words of the reading (runs of blanks count once).
  std::vector<std::string> words;
  std::string current;
  for (const char* c = reading;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!current.empty()) words.push_back(current);
      current.clear();
      if (*c == '\0') break;
    } else {
      current += *c;
    }
  }
  if (words.empty()) return 0;
  int m = static_cast<int>(words.size()) - 1;
  if (canal->WordCount + m > VOLGRIN_MAX_WORDS) {
    // The reading stops at word 80; its rest is dropped.
    volgrin_too_long(canal->Engine);
    m = VOLGRIN_MAX_WORDS - canal->WordCount;
  }
  for (int j = canal->WordCount; j > w; --j) {
    canal->Words[static_cast<size_t>(j + m)] = canal->Words[static_cast<size_t>(j)];
    canal->WordInfo[static_cast<size_t>(j + m)] = canal->WordInfo[static_cast<size_t>(j)];
    canal->WordLink[static_cast<size_t>(j + m)] = canal->WordLink[static_cast<size_t>(j)];
  }
  const int32_t marks = canal->WordInfo[static_cast<size_t>(w)].Marks;
  // A range's dash after the number (2 - 3) stays after its last word: the
  // pause between the two numbers. Other punctuation goes with the slots.
  char punct[VOLGRIN_PUNCT] = " ";
  const char* own = canal->WordInfo[static_cast<size_t>(w)].Punct;
  if (std::strcmp(own, "_") == 0 || std::strcmp(own, " - ") == 0) kvx::bounded_copy(punct, sizeof punct, own);
  for (int k = 0; k <= m; ++k) {
    VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w + k)];
    const std::string& word = words[static_cast<size_t>(k)];
    kvx::bounded_copy(volgrin_word(canal, w + k), VOLGRIN_WORD, word.c_str());
    kvx::bounded_copy(info.Punct, VOLGRIN_PUNCT, k == m ? punct : " ");
    info.NbAna = 0;
    info.Marks = k == m ? marks : 0;
    const bool scale = word.compare(0, 2, "\xE2\xEB") == 0 || word.compare(0, 2, "\xAC\xA8") == 0;
    canal->WordLink[static_cast<size_t>(w + k)] = scale ? ' ' : '_';
  }
  canal->WordCount += m;
  return m + 1;
}
