// Ordinals read from digits: the words of an ordinal in any case, gender
// and number (the cardinal words of the higher places, the last word an
// ordinal: тысяча девятьсот восьмидесятых), a number joined by a hyphen
// to an ordinal ending (5-й пятый, на 3-м этаже на третьем этаже, 90-е
// годы девяностые годы), a number before a singular noun that a cardinal
// of its value cannot count (в 5 классе в пятом классе) or that numbers by
// place (в 21 веке в двадцать первом веке), and a roman numeral after a
// name (Пётр I Пётр Первый) or by a noun it numbers (в XX веке, глава V).
#include <cstring>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_ordinal_texts.h"
#include "volgrin/volgrin_ordinals.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

constexpr uint8_t kSoftSign = 0xEC;  // ь (cp866)
constexpr int kMaxOrdinal = 999999;

VolgrinWordInfo& info_of(Canal* canal, int w) { return canal->WordInfo[static_cast<size_t>(w)]; }

bool all_digits(const char* word) {
  if (word[0] == '\0') return false;
  for (const char* c = word; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// An ordinal stem with the ending of its form: a stem with a stress mark
// takes the unstressed endings (первый), one without the stressed endings
// (второй), one in ь the soft endings (третий).
std::string ordinal_word(const char* stem, VolgrinOrdinalForm form) {
  std::string base = stem;
  int row = std::strchr(stem, '<') == nullptr ? 4 : 0;
  if (!base.empty() && static_cast<uint8_t>(base.back()) == kSoftSign) {
    base.pop_back();
    row = 8;
  }
  int column = form.ordinal_case;
  const bool animate_accusative =
      column == kOrdAccusative && form.animate && (form.gender == kOrdMasculine || form.gender == kOrdPlural);
  if (animate_accusative) column = kOrdGenitive;
  return base + volgrin_ordinal_forms[row + form.gender][column];
}

std::string table_word(const char* word) { return word != nullptr ? std::string(word) : std::string(); }

bool singular(int form) { return form >= 1 && form <= 8; }

// Whether a cardinal of that number form counts a noun in that form: one
// ending in 1 a singular noun in its case; 2 to 4 the genitive singular
// and the plural of the oblique cases; the others the plural of the
// oblique cases and the genitive plural.
bool counts(int number, int form) {
  if (number == 1) return singular(form);
  if (number == 2 || number == 3) return form == 2 || form == 3 || (form >= 10 && form <= 14);
  return form >= 10 && form <= 14;
}

// The ordinal forms an ending written after a hyphen stands for, the
// likeliest first; empty when it is no ordinal ending.
std::vector<VolgrinOrdinalForm> suffix_forms(const std::string& suffix) {
  for (const auto& row : volgrin_ordinal_suffixes) {
    if (suffix != row[0]) continue;
    std::vector<VolgrinOrdinalForm> forms;
    for (const char* c = row[1]; c[0] != '\0' && c[1] != '\0';) {
      VolgrinOrdinalForm form;
      form.gender = c[0] == 'f' ? kOrdFeminine : c[0] == 'n' ? kOrdNeuter : c[0] == 'p' ? kOrdPlural : kOrdMasculine;
      form.ordinal_case = c[1] - '0';
      forms.push_back(form);
      c += 2;
      while (*c == ' ') ++c;
    }
    return forms;
  }
  return {};
}

// The cases a preposition before a number gives its ordinal, the
// likeliest first.
std::vector<int> preposition_cases(const Canal* canal, int w) {
  if (w < 1) return {};
  const std::string word = volgrin_bare(canal, w);
  const char* c = word.c_str();
  if (volgrin_in_words(" \xA2 \x82 \xA2\xAE \x82\xAE \xAD\xA0 \x8D\xA0 ", c) != 0) {  // в во на
    return {kOrdPrepositional, kOrdAccusative};
  }
  if (volgrin_in_words(volgrin_date_genitive[0], c) != 0) return {kOrdGenitive};
  if (volgrin_in_words(volgrin_date_dative[0], c) != 0) return {kOrdDative};
  if (volgrin_in_words(volgrin_date_accusative[0], c) != 0) return {kOrdAccusative, kOrdInstrumental};
  if (volgrin_in_words(volgrin_date_instrumental[0], c) != 0) return {kOrdInstrumental};
  if (volgrin_in_words(volgrin_date_prepositional[0], c) != 0) return {kOrdPrepositional};
  return {};
}

bool same_form(const VolgrinOrdinalForm& a, const VolgrinOrdinalForm& noun) {
  return a.ordinal_case == noun.ordinal_case && a.gender == noun.gender;
}

// The first noun among the words after `from` (up to three, adjectives
// between them passed over): its analyses' ordinal forms; empty when none.
std::vector<VolgrinOrdinalForm> noun_forms_after(const Canal* canal, int from) {
  const int last = std::min(from + 2, canal->WordCount);
  for (int k = from; k <= last; ++k) {
    const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(k)];
    std::vector<VolgrinOrdinalForm> forms;
    bool adjective = false;
    for (int a = 1; a <= info.NbAna; ++a) {
      VolgrinOrdinalForm form;
      if (volgrin_noun_ordinal_form(info.Ana[a], &form)) forms.push_back(form);
      adjective = adjective || info.Ana[a].Pos == 3 || info.Ana[a].Pos == 7;
    }
    if (!forms.empty()) return forms;
    if (!adjective || std::strcmp(info.Punct, " ") != 0) return {};
  }
  return {};
}

// The form of an ordinal written with an ending: the one that agrees with
// the noun after it, else the one a preposition before it asks for, else
// the likeliest.
VolgrinOrdinalForm ending_form(const Canal* canal, int w, const std::string& suffix,
                               const std::vector<VolgrinOrdinalForm>& candidates) {
  const std::vector<VolgrinOrdinalForm> nouns = noun_forms_after(canal, w + 2);
  for (const VolgrinOrdinalForm& c : candidates) {
    for (const VolgrinOrdinalForm& noun : nouns) {
      if (same_form(c, noun)) {
        VolgrinOrdinalForm form = c;
        form.animate = noun.animate;
        return form;
      }
    }
  }
  VolgrinOrdinalForm form = candidates.front();
  bool found = false;
  for (const int wanted : preposition_cases(canal, w - 1)) {
    for (const VolgrinOrdinalForm& c : candidates) {
      if (!found && c.ordinal_case == wanted) {
        form = c;
        found = true;
      }
    }
  }
  // -м with neither a noun after it nor a preposition before it stands
  // alone after a verb: the instrumental (пришёл 2-м: вторым).
  if (!found && nouns.empty() && suffix == "\xAC") {
    for (const VolgrinOrdinalForm& c : candidates) {
      if (!found && c.ordinal_case == kOrdInstrumental) {
        form = c;
        found = true;
      }
    }
  }
  // A masculine or plural accusative written with the genitive's ending
  // (5-го, 3-х) is an animate one.
  const size_t n = suffix.size();
  form.animate = (n >= 2 && suffix.compare(n - 2, 2, "\xA3\xAE") == 0) || suffix.back() == '\xE5';
  return form;
}

// Whether an ending after a hyphen is that of a cardinal's case (2-х
// двух, 3-ех трёх, 5-ти пяти): after a last digit 2 to 4 (not 12 to 14)
// х, ух, ех, ёх; ти after the others.
bool cardinal_ending(const char* digits, const std::string& suffix) {
  const size_t n = std::strlen(digits);
  const bool teen = n > 1 && digits[n - 2] == '1';
  const char u = digits[n - 1];
  if (!teen && u >= '2' && u <= '4') {
    // х, ух, ех, ёх
    return suffix == "\xE5" || suffix == "\xE3\xE5" || suffix == "\xA5\xE5" || suffix == "\xF1\xE5";
  }
  return (teen || u == '0' || u >= '5') && suffix == "\xE2\xA8";  // ти
}

// A number joined by a hyphen to an ordinal ending (the driver cut the
// word at its hyphen: the number keeps the hyphen as its punctuation).
bool read_with_ending(Canal* canal, int w) {
  if (w + 1 > canal->WordCount || std::strcmp(info_of(canal, w).Punct, "-") != 0) return false;
  std::string suffix = volgrin_bare(canal, w + 1);
  volgrin_lower(suffix.data());
  if (cardinal_ending(volgrin_word(canal, w), suffix)) {
    // The cardinal, in the case its noun or preposition gives it.
    kvx::bounded_copy(info_of(canal, w).Punct, VOLGRIN_PUNCT, info_of(canal, w + 1).Punct);
    volgrin_remove_word(canal, w + 1);
    return true;
  }
  const std::vector<VolgrinOrdinalForm> candidates = suffix_forms(suffix);
  if (candidates.empty()) return false;
  const std::string words =
      volgrin_ordinal_words(canal, volgrin_word(canal, w), ending_form(canal, w, suffix, candidates));
  if (words.empty()) return false;
  kvx::bounded_copy(info_of(canal, w).Punct, VOLGRIN_PUNCT, info_of(canal, w + 1).Punct);
  volgrin_remove_word(canal, w + 1);
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

bool is_unit_mark(const std::string& word) {
  for (const char* row : volgrin_unit_words) {
    if (std::strncmp(row, word.c_str(), word.size()) == 0 && row[word.size()] == ' ') return true;
  }
  return false;
}

bool is_year_noun(const std::string& word) {
  if (word == "\xA3") return true;  // г
  for (const char* forms : volgrin_year_forms) {
    if (volgrin_in_words(forms, word.c_str()) != 0) return true;
  }
  return false;
}

// ноль or нуль after a number is the next digit said (a phone number's
// groups: 903 ноль ноль пять), never a noun the number names.
bool is_zero_word(const std::string& word) {
  return word == "\xAD\xAE\xAB\xEC" || word == "\xAD\xE3\xAB\xEC";  // ноль, нуль
}

// A bare number before a singular noun that a cardinal of its value
// cannot count, or that names a place in a row (век, класс, этаж ...).
bool read_before_noun(Canal* canal, int w) {
  const char* digits = volgrin_word(canal, w);
  const size_t n = std::strlen(digits);
  if (n > 4 || digits[0] == '0' || w + 1 > canal->WordCount) return false;
  if (std::strcmp(info_of(canal, w).Punct, " ") != 0) return false;
  const std::string noun = volgrin_bare(canal, w + 1);
  if (is_year_noun(noun) || is_unit_mark(noun) || is_zero_word(noun)) return false;
  const bool numbered = volgrin_in_words(volgrin_numbered_nouns[0], noun.c_str()) != 0;
  const int number = volgrin_number_form(digits);
  const VolgrinWordInfo& info = info_of(canal, w + 1);
  const VolgrinAnalysis* chosen = nullptr;
  for (int a = 1; a <= info.NbAna; ++a) {
    const VolgrinAnalysis& x = info.Ana[a];
    if (x.Pos != 1 && x.Pos != 2) continue;
    const bool counted = counts(number, x.Form);
    // A form the cardinal counts in the plural (5 раз, 5 человек) is a
    // count whatever else the word may be.
    if (counted && !singular(x.Form)) return false;
    const bool genitive = x.Form == 2 || x.Form == 3;
    if (chosen == nullptr && singular(x.Form) && (numbered || (!counted && !genitive))) chosen = &x;
    if (counted && !numbered) return false;
  }
  VolgrinOrdinalForm form;
  if (chosen == nullptr || !volgrin_noun_ordinal_form(*chosen, &form)) return false;
  const std::string words = volgrin_ordinal_words(canal, digits, form);
  if (words.empty()) return false;
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

// The abbreviation в. after a century's number, which ends its sentence
// (в XX в., к 21 в.): the ordinal and the form of век that the
// preposition before the number asks for.
bool read_century(Canal* canal, int w) {
  if (w + 1 != canal->WordCount || volgrin_bare(canal, w + 1) != "\xA2" ||
      std::strchr(canal->SentEnd, '.') == nullptr) {
    return false;
  }
  VolgrinOrdinalForm form;
  const std::vector<int> cases = preposition_cases(canal, w - 1);
  if (!cases.empty()) form.ordinal_case = cases.front();
  std::string words = volgrin_ordinal_words(canal, volgrin_word(canal, w), form);
  if (words.empty()) return false;
  words += " ";
  words += volgrin_century_forms[0][form.ordinal_case];
  kvx::bounded_copy(info_of(canal, w).Punct, VOLGRIN_PUNCT, info_of(canal, w + 1).Punct);
  volgrin_remove_word(canal, w + 1);
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

// A capitalised word before a roman numeral is a name: its gender and
// case by its ending (Пётр, Екатерина; при Петре, с Екатериной).
VolgrinOrdinalForm name_form(const std::string& name) {
  VolgrinOrdinalForm form;
  const size_t n = name.size();
  const auto last = static_cast<uint8_t>(n > 0 ? name[n - 1] : 0);
  const auto before = static_cast<uint8_t>(n > 1 ? name[n - 2] : 0);
  const bool ai = before == 0xAE || before == 0xA5;  // о, е before the last letter
  if (last == 0xA0 || last == 0xEF) {  // а, я
    form.gender = kOrdFeminine;
  } else if (last == 0xEB || last == 0xA8) {  // ы, и
    form.gender = kOrdFeminine;
    form.ordinal_case = kOrdGenitive;
  } else if (last == 0xE3) {  // у
    form.ordinal_case = kOrdDative;
  } else if (last == 0xEE) {  // ю
    form.gender = kOrdFeminine;
    form.ordinal_case = kOrdAccusative;
  } else if (last == 0xA5) {  // е
    form.ordinal_case = kOrdPrepositional;
  } else if (last == 0xA9 && ai) {  // -ой, -ей
    form.gender = kOrdFeminine;
    form.ordinal_case = kOrdInstrumental;
  } else if (last == 0xAC && ai) {  // -ом, -ем
    form.ordinal_case = kOrdInstrumental;
  }
  return form;
}

// A word before a roman numeral that names a person or a numbered part:
// written with a capital (its ё lower-cases it: Пётр) or unknown to the
// lexicon, of three letters or more.
bool is_name(const Canal* canal, int w) {
  const std::string word = volgrin_bare(canal, w);
  if (word.size() < 3) return false;
  const auto first = static_cast<uint8_t>(word[0]);
  const bool capital = (first >= 0x80 && first <= 0x9F) || first == 0xF0;
  return capital || canal->WordInfo[static_cast<size_t>(w)].NbAna == 0;
}

// A roman numeral, which the pre-processor hands on as its value and a
// hyphen: the ordinal after a name or by a noun it numbers, else the
// cardinal.
void read_roman(Canal* canal, int w) {
  char* word = volgrin_word(canal, w);
  const size_t n = std::strlen(word);
  if (n < 2 || word[n - 1] != '-') return;
  word[n - 1] = '\0';
  if (!all_digits(word)) {
    word[n - 1] = '-';
    return;
  }
  if (read_century(canal, w)) return;
  std::vector<VolgrinOrdinalForm> forms;
  if (w > 1 && is_name(canal, w - 1)) {
    // The name's own noun forms when the lexicon knows it (Часть II), else
    // its gender and case by its ending (Пётр, Екатерина).
    const std::string name = volgrin_bare(canal, w - 1);
    if (volgrin_in_words(volgrin_masculine_genitive_names[0], name.c_str()) != 0) {
      VolgrinOrdinalForm genitive;
      genitive.ordinal_case = kOrdGenitive;
      forms.push_back(genitive);
    }
    if (forms.empty()) forms = noun_forms_after(canal, w - 1);
    if (forms.empty()) forms.push_back(name_form(name));
  }
  if (forms.empty()) forms = noun_forms_after(canal, w + 1);
  if (forms.empty() && w > 1) {
    const VolgrinWordInfo& info = info_of(canal, w - 1);
    for (int a = 1; a <= info.NbAna; ++a) {
      VolgrinOrdinalForm form;
      if (volgrin_noun_ordinal_form(info.Ana[a], &form)) forms.push_back(form);
    }
  }
  // A plural noun is counted (XIV книг), a singular one numbered.
  std::erase_if(forms, [](const VolgrinOrdinalForm& f) { return f.gender == kOrdPlural; });
  if (forms.empty()) return;
  const std::string words = volgrin_ordinal_words(canal, word, forms.front());
  if (!words.empty()) volgrin_place_keeping_punct(canal, words, w);
}

}  // namespace

bool volgrin_noun_ordinal_form(const VolgrinAnalysis& noun, VolgrinOrdinalForm* form) {
  if ((noun.Pos != 1 && noun.Pos != 2) || noun.Form < 1 || noun.Form > 14) return false;
  static const int kCases[] = {0,
                               kOrdNominative,     kOrdGenitive,   kOrdGenitive,    kOrdDative,
                               kOrdAccusative,     kOrdInstrumental, kOrdPrepositional, kOrdPrepositional,
                               kOrdNominative,     kOrdGenitive,   kOrdDative,      kOrdAccusative,
                               kOrdInstrumental,   kOrdPrepositional};
  form->ordinal_case = kCases[noun.Form];
  form->animate = noun.Gram == 4 || noun.Gram == 5 || noun.Gram == 6 || noun.Gram == 8;
  if (noun.Form >= 9) {
    form->gender = kOrdPlural;
  } else if (noun.Gram == 2 || noun.Gram == 5) {
    form->gender = kOrdFeminine;
  } else if (noun.Gram == 3 || noun.Gram == 6) {
    form->gender = kOrdNeuter;
  } else {
    form->gender = kOrdMasculine;
  }
  return true;
}

std::string volgrin_ordinal_words(const Canal* canal, const char* digits, VolgrinOrdinalForm form) {
  if (!all_digits(digits) || std::strlen(digits) > 6) return "";
  int value = 0;
  for (const char* d = digits; *d != '\0'; ++d) value = value * 10 + (*d - '0');
  if (value <= 0 || value > kMaxOrdinal) return "";
  const int thousands = value / 1000;
  const int rest = value % 1000;
  if (rest == 0) {
    if (thousands > 9) return "";
    return ordinal_word(volgrin_ordinal_thousands[thousands], form);
  }
  std::string words;
  if (thousands == 1) {
    words = volgrin_scale_word(1, 0, 0);  // тысяча, without одна
  } else if (thousands > 1) {
    char group[256];
    char text[4] = "";
    const std::string group_digits = std::to_string(thousands);
    volgrin_number_group(canal, group, sizeof group, text, group_digits.c_str(), 2, 0, 1);
    words = group;
  }
  auto append = [&words](const std::string& word) { words += " " + word; };
  const int h = rest / 100;
  const int t = rest / 10 % 10;
  const int u = rest % 10;
  if (t == 0 && u == 0) {
    append(ordinal_word(volgrin_ordinal_hundreds[h], form));
  } else {
    if (h > 0) append(table_word(volgrin_digit3(canal, static_cast<char>('0' + h), 0)));
    if (t == 1) {
      append(ordinal_word(volgrin_ordinal_teens[u], form));
    } else if (u == 0) {
      append(ordinal_word(volgrin_ordinal_tens[t], form));
    } else {
      if (t >= 2) append(table_word(volgrin_digit2(canal, static_cast<char>('0' + t), 0)));
      append(ordinal_word(volgrin_ordinal_units[u], form));
    }
  }
  const size_t start = words.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : words.substr(start);
}

void volgrin_remove_word(Canal* canal, int w) {
  if (w < 1 || w > canal->WordCount) return;
  info_of(canal, w - 1).Marks += info_of(canal, w).Marks;
  for (int j = w; j < canal->WordCount; ++j) {
    canal->Words[static_cast<size_t>(j)] = canal->Words[static_cast<size_t>(j + 1)];
    canal->WordInfo[static_cast<size_t>(j)] = canal->WordInfo[static_cast<size_t>(j + 1)];
    canal->WordLink[static_cast<size_t>(j)] = canal->WordLink[static_cast<size_t>(j + 1)];
  }
  info_of(canal, canal->WordCount) = VolgrinWordInfo{};
  volgrin_word(canal, canal->WordCount)[0] = '\0';
  --canal->WordCount;
}

void volgrin_place_keeping_punct(Canal* canal, const std::string& reading, int w) {
  char punct[VOLGRIN_PUNCT];
  kvx::bounded_copy(punct, sizeof punct, info_of(canal, w).Punct);
  const int placed = volgrin_place_reading(canal, reading.c_str(), w);
  if (placed > 0) kvx::bounded_copy(info_of(canal, w + placed - 1).Punct, VOLGRIN_PUNCT, punct);
}

void volgrin_read_ordinals(Canal* canal) {
  for (int w = canal->WordCount; w >= 1; --w) {
    const char* word = volgrin_word(canal, w);
    if (!all_digits(word)) {
      read_roman(canal, w);
      continue;
    }
    if (!read_with_ending(canal, w) && !read_century(canal, w)) read_before_noun(canal, w);
  }
}
