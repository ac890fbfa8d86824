#include "arnello/preproc/ippi_context_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_rules.h"
#include "arnello/preproc/ippi_send.h"
#include "arnello/preproc/ippi_tables.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\xA0'; }

// The text without blanks and no-break spaces.
std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (!is_blank(c)) out += c;
  }
  return out;
}

// The word of a match after its first blank run, lower-cased, without the
// boundary character that ends the match.
std::string word_after_blank(const std::string& match) {
  size_t at = match.find_first_of(" \t");
  if (at == std::string::npos) return "";
  at = match.find_first_not_of(" \t", at);
  if (at == std::string::npos) return "";
  std::string word = match.substr(at);
  while (!word.empty() && !std::isalpha(static_cast<unsigned char>(word.back())) &&
         static_cast<unsigned char>(word.back()) < 0xC0) {
    word.pop_back();
  }
  ucs_lower_latin1(word.data());
  return word;
}

// The row of a currency code: the unit's name singular and plural.
struct CodedCurrency {
  const char* code;
  const char* one;
  const char* many;
};

constexpr CodedCurrency kCodedCurrencies[] = {
    {"EUR", "euro ", "euro "},
    {"USD", "d\xF2llaro ", "d\xF2llari "},
    {"CHF", "fr\xE0nco svizzero ", "fr\xE0nchi svizzeri "},
    {"GBP", "sterlina ", "sterline "},
    {"JPY", "yen ", "yen "},
};

// The words of a price per unit after the slash, by the unit written.
struct PerUnit {
  const char* unit;
  const char* words;
};

constexpr PerUnit kPerUnits[] = {
    {"mese", "al mese "},          {"anno", "all'anno "},      {"giorno", "al giorno "},
    {"settimana", "alla settimana "}, {"notte", "a notte "},     {"persona", "a persona "},
    {"ora", "all'ora "},           {"h", "all'ora "},          {"kg", "al chilo "},
    {"hg", "all'etto "},           {"l", "al litro "},         {"m", "al metro "},
    {"mq", "al metro quadrato "},  {"pezzo", "al pezzo "},     {"km", "al chilometro "},
    {"chilogrammi", "al chilo "},  {"chilogrammo", "al chilo "}, {"litri", "al litro "},
    {"litro", "al litro "},        {"ore", "all'ora "},         {"metri", "al metro "},
    {"chilometri", "al chilometro "},
};


// The parts of "3-1", "5 - 10 anni", "10-12 maggio": where each number
// ends, their digits without thousands points, and the word after them.
struct NumberSpan {
  size_t first_end = 0;
  size_t dash = 0;
  size_t second_end = 0;
  std::string first;
  std::string second;
  std::string word;
  bool points = false;
};

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

std::string without_points(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c != '.') digits += c;
  }
  return digits;
}

NumberSpan split_span(const std::string& match) {
  NumberSpan span;
  size_t i = 0;
  while (i < match.size() && is_number_char(match[i])) ++i;
  span.first_end = i;
  while (i < match.size() && is_blank(match[i])) ++i;
  span.dash = i++;
  while (i < match.size() && is_blank(match[i])) ++i;
  const size_t second = i;
  while (i < match.size() && is_number_char(match[i])) ++i;
  // A full stop after the second number ends its sentence.
  while (i > second + 1 && match[i - 1] == '.') --i;
  span.second_end = i;
  span.first = without_points(match.substr(0, span.first_end));
  span.second = without_points(match.substr(second, span.second_end - second));
  span.points = match.substr(0, span.second_end).find('.') != std::string::npos;
  while (i < match.size() && is_blank(match[i])) ++i;
  while (i < match.size() && !is_blank(match[i]) && !std::strchr("!\"')*,-./:;>?]}", match[i])) span.word += match[i++];
  ucs_lower_latin1(span.word.data());
  return span;
}

// The value of at most nine digits; -1 for a longer number.
long span_value(const std::string& digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  return std::stol(digits);
}

bool is_month_name(const std::string& word) {
  for (const char* month : ippi_month_names) {
    if (word + " " == month) return true;
  }
  return false;
}

// "dal " or "dall'" before a day or a year read as words.
void put_elided(IppiText& out, const char* before_consonant, const char* before_vowel, const std::string& reading) {
  out.put(std::strchr("aeiou", reading.empty() ? 'x' : reading[0]) ? before_vowel : before_consonant);
}

// A cardinal read into a string of its own.
std::string cardinal_words(const std::string& digits) {
  IppiReading reading;
  ippi_read_cardinal(reading.out, digits.c_str());
  return reading.text;
}

// The "a" of a range after its "da": " ai " after "dai" and so on.
const char* matching_a(const std::string& from) {
  if (from == "dai") return " ai ";
  if (from == "dal") return " al ";
  if (from == "dalle") return " alle ";
  if (from == "dagli") return " agli ";
  return " a ";
}

}  // namespace

std::string ippi_last_word(const PpxContext* ctx) {
  std::string text(ctx->last_expansion, strnlen(ctx->last_expansion, sizeof ctx->last_expansion));
  while (!text.empty() && (is_blank(text.back()) || text.back() == ')')) text.pop_back();
  const size_t blank = text.find_last_of(" \t");
  std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
  ucs_lower_latin1(word.data());
  return word;
}

bool ippi_last_word_in(const PpxContext* ctx, const char* const* list) {
  const std::string word = ippi_last_word(ctx);
  return !word.empty() && ucs_in_list(word.c_str(), list);
}

bool ippi_after_regnal_word(const PpxContext* ctx) { return ippi_last_word_in(ctx, ippi_regnal_names); }

int ippi_grouped_number(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  const std::string digits = without_blanks(match);
  IppiReading reading;
  ctx->number_is_one = 0;
  ippi_read_cardinal(reading.out, digits.c_str());
  ippi_send(ctx, "_CARDINAL_", reading.text, ucs_extra_words(match.c_str()));
  ctx->after_abbreviation = 0;
  return length;
}

int ippi_grouped_money(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length - 1));
  IppiReading reading;
  ippi_read_money(reading.out, without_blanks(match).c_str(), ',');
  ippi_send(ctx, "_MONEY_", reading.text, ucs_extra_words(match.c_str()));
  return ippi_close(ctx, text, length);
}

int ippi_first_of_month(PpxContext* ctx) {
  IppiReading reading;
  ippi_read_ordinal(reading.out, "1", false, false);
  ippi_send(ctx, "_ORDINAL_", reading.text);
  ctx->after_abbreviation = 0;
  return 1;
}

int ippi_degree_ordinal(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  const std::string noun = word_after_blank(match);
  bool feminine = false;
  bool found = false;
  for (const char* const* row = ippi_ordinal_nouns; (*row)[0] != '\0'; ++row) {
    if (std::strcmp(*row, "|") == 0) {
      feminine = true;
    } else if (noun == *row) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  const size_t sign = match.find('\xB0');
  const std::string number = match.substr(0, sign);
  IppiReading reading;
  ippi_read_ordinal(reading.out, number.c_str(), false, feminine);
  ippi_send(ctx, "_ORDINAL_", reading.text);
  ctx->after_abbreviation = 0;
  return static_cast<int>(sign + 1);
}

int ippi_coded_money(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length - 1));
  const size_t code_at = match.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const std::string code = match.substr(code_at, 3);
  std::string amount = without_blanks(code_at == 0 ? match.substr(3) : match.substr(0, code_at));
  const CodedCurrency* currency = nullptr;
  for (const CodedCurrency& row : kCodedCurrencies) {
    if (code == row.code) currency = &row;
  }
  IppiReading reading;
  if (currency != nullptr) {
    const bool decimal = amount.find(',') != std::string::npos;
    std::string integer = amount;
    integer.erase(std::remove(integer.begin(), integer.end(), '.'), integer.end());
    const bool one = integer == "1";
    if (decimal) {
      ippi_read_decimal(reading.out, amount.c_str(), kIppiClassAsIs, false, '.');
    } else {
      ippi_read_cardinal(reading.out, integer.c_str());
      reading.out.put(" ");
    }
    reading.out.put(one ? currency->one : currency->many);
  }
  ippi_send(ctx, "_MONEY_", reading.text, ucs_extra_words(match.c_str()));
  return ippi_close(ctx, text, length);
}

int ippi_price_per(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length - 1));
  const size_t slash = match.rfind('/');
  std::string unit = match.substr(slash + 1);
  unit.erase(0, unit.find_first_not_of(" \t"));
  const char* words = nullptr;
  for (const PerUnit& row : kPerUnits) {
    if (unit == row.unit) words = row.words;
  }
  IppiReading reading;
  ippi_read_money(reading.out, without_blanks(match.substr(0, slash)).c_str(), ',');
  if (words != nullptr) {
    reading.out.put(words);
  } else {
    reading.out.put("per ");
    ucs_lower_latin1(unit.data());
    reading.out.put((unit + " ").c_str());
  }
  ippi_send(ctx, "_MONEY_", reading.text, ucs_extra_words(match.c_str()));
  return ippi_close(ctx, text, length);
}

int ippi_saint(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  const std::string name = word_after_blank(match);
  if (!ucs_in_list(name.c_str(), ippi_saint_names)) {
    // An initial: read as the initials rule reads "S. R".
    const int capital = static_cast<int>(match.find_first_not_of(" \t", 2));
    return ippi_initials(ctx, text, capital + 1);
  }
  const char* title = "san ";
  if (!name.empty() && std::strchr("aeiou", name[0]) != nullptr) {
    title = "sant' ";
  } else if (name.size() > 1 && name.back() == 'a') {
    title = "santa ";
  } else if (name.size() > 1 && ((name[0] == 's' && std::strchr("aeiou", name[1]) == nullptr) || name[0] == 'z')) {
    title = "santo ";
  }
  ippi_send(ctx, "_WORD_", title);
  ctx->align_new = 0;
  ctx->after_abbreviation = 1;
  return 2;
}

int ippi_number_span(PpxContext* ctx, const char* text, int length) {
  const std::string match(text, static_cast<size_t>(length));
  const NumberSpan span = split_span(match);
  const long first = span_value(span.first);
  const long second = span_value(span.second);
  const char after = span.second_end < match.size() ? match[span.second_end] : ' ';
  const char sign = match.back();
  if (first < 0 || second < 0 || after == '-' || after == '/' || std::strchr("=+*\xD7", sign)) {
    // "12-03-1985", "5 - 3 = 2", a number too long for a range: the first
    // number as before (a spaced dash is then read as minus).
    const int kept = static_cast<int>(span.first_end) + (span.dash == span.first_end && match[span.dash] == '-');
    ippi_cardinal(ctx, text, kept);
    return kept;
  }
  IppiReading reading;
  const bool score = ippi_last_word_in(ctx, ippi_score_words) || (second <= first && span.word.empty());
  const bool lead = ippi_last_word_in(ctx, ippi_range_lead_words);
  const bool years = !span.points && span.first.size() == 4 && span.second.size() == 4 && first >= 1000 && first < 3000 &&
                     second > first && second < 3000;
  const bool days = is_month_name(span.word) && first >= 1 && first <= 31 && second > first && second <= 31;
  if (score) {
    // "3-1": tre a uno.
    reading.out.put(cardinal_words(span.first).c_str());
    reading.out.put(" a ");
    reading.out.put(cardinal_words(span.second).c_str());
  } else if (years || days) {
    // "10-12 maggio": dal dieci al dodici maggio; "1940-1945": dal
    // millenovecentoquaranta al millenovecentoquarantacinque.
    IppiReading day;
    if (days && first == 1) {
      ippi_read_ordinal(day.out, "1", false, false);
    } else {
      ippi_read_cardinal(day.out, span.first.c_str());
    }
    const std::string from = day.text;
    const std::string to = cardinal_words(span.second);
    if (!lead) put_elided(reading.out, "dal ", "dall' ", from);
    reading.out.put(from.c_str());
    reading.out.put(" ");
    put_elided(reading.out, "al ", "all' ", to);
    reading.out.put(to.c_str());
  } else {
    // "5-10 anni": da cinque a dieci anni; after a preposition, cinque a
    // dieci; after dai, dal, dalle, dagli the a takes the same article.
    if (!lead) reading.out.put("da ");
    reading.out.put(cardinal_words(span.first).c_str());
    reading.out.put(matching_a(ippi_last_word(ctx)));
    reading.out.put(cardinal_words(span.second).c_str());
  }
  reading.out.put(" ");
  ctx->number_is_one = second == 1 ? 1 : 0;
  ippi_send(ctx, years ? "_DATE_2_YEARS_" : "_CARDINAL_", reading.text,
            ucs_extra_words(match.substr(0, span.second_end).c_str()));
  ctx->after_abbreviation = 0;
  return static_cast<int>(span.second_end);
}
