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
