// The French language record, the web-case test and the table look-ups.
#include "seilune/fppf/fppf_tables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_search.h"
#include "seilune/fppf/fppf.h"
#include "seilune/fppf/fppf_readers.h"
#include "seilune/fppf/fppf_texts.h"

const char* fppf_find_pair(const char* const (*table)[2], int rows, const char* key) {
  const auto* end = table + (rows - 1);
  const auto* at = std::lower_bound(table, end, key, [](const char* const(&row)[2], const char* k) {
    return std::strcmp(row[0], k) < 0;
  });
  return at != end && std::strcmp((*at)[0], key) == 0 ? (*at)[1] : nullptr;
}

bool fppf_sorted_contains(const char* const* list, int count, const char* key) {
  return key[0] != '\0' && ucs_bsearch(key, list, count);
}

int fppf_unit_row(const char* token) {
  constexpr int kRows = static_cast<int>(std::size(fppf_units)) - 1;
  const auto* at = std::lower_bound(fppf_units, fppf_units + kRows, token, [](const char* const(&row)[3], const char* k) {
    return std::strcmp(row[0], k) < 0;
  });
  return at != fppf_units + kRows && std::strcmp((*at)[0], token) == 0 ? static_cast<int>(at - fppf_units) : -1;
}

bool fppf_unit_is_month(const char* token) {
  const int row = fppf_unit_row(token);
  if (row < 0) return false;
  // The month names are the twelve of the date reader, without an end mark.
  const std::string reading = std::string(fppf_units[row][1]) + " ";
  return std::any_of(std::begin(fppf_month_names), std::end(fppf_month_names),
                     [&](const char* month) { return reading == month; });
}

bool fppf_after_chapter_word(PpxContext* ctx) {
  ucs_lower_latin1(last_text(ctx));
  // An elided article before the word (l'acte) does not count.
  const char* apostrophe = std::strrchr(last_text(ctx), '\'');
  const char* word = apostrophe != nullptr ? apostrophe + 1 : last_text(ctx);
  return last_kind(ctx) == FPPF_KIND_EXPRESSION &&
         (fppf_listed(fppf_chapter_words, word) || fppf_listed(fppf_regnal_names, word));
}

bool fppf_after_regnal_name(PpxContext* ctx) {
  ucs_lower_latin1(last_text(ctx));
  return last_kind(ctx) == FPPF_KIND_EXPRESSION && fppf_listed(fppf_regnal_names, last_text(ctx));
}

bool fppf_after_queen_name(PpxContext* ctx) {
  ucs_lower_latin1(last_text(ctx));
  return last_kind(ctx) == FPPF_KIND_EXPRESSION && fppf_listed(fppf_queen_names, last_text(ctx));
}

namespace {

bool last_text_is_one_of(PpxContext* ctx, std::initializer_list<const char*> words) {
  ucs_lower_latin1(last_text(ctx));
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return std::strcmp(last_text(ctx), w) == 0; });
}

}  // namespace

bool fppf_after_time_word(PpxContext* ctx) {
  return last_text_is_one_of(ctx, {"\xe0", "a", "vers", "d\xe8s", "de", "jusqu'\xe0", "entre", "et", "avant", "apr\xe8s",
                                   "depuis", "pour"});
}

bool fppf_after_date_article(PpxContext* ctx) {
  return last_text_is_one_of(ctx, {"le", "du", "au", "ce", "jusqu'au", "lundi", "mardi", "mercredi", "jeudi",
                                   "vendredi", "samedi", "dimanche"});
}

bool fppf_keeps_web_case(const char* word_and_blank) {
  return ucs_in_list(word_and_blank, fppf_letter_names) || ucs_in_list(word_and_blank, fppf_symbol_names) ||
         fppf_listed(fppf_web_words, word_and_blank);
}

const PpxLanguage fppf_language = {
    fppf_letter_names,
    fppf_symbol_names,
    fppf_math_names,
    fppf_digit_names,
    fppf_url_readings,
    fppf_reader_words[FPPF_W_AT],
    fppf_known_words,
    2,
    PPX_FRAME_WEB_CLOSING,
    PPX_FRAME_BRACKETS,
    fppf_cardinal_reader,
    fppf_ordinal_reader,
    fppf_read_word,
    wwf_run,
    true,
    &ppx_cp1252_charsets,
    true,
    "#05",
};
