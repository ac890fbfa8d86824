// German amounts of money.
#include <string>
#include <string_view>
#include <utility>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_token.h"
#include "zadedarar/preproc/gppg_internal.h"
#include "zadedarar/preproc/gppg_readers.h"
#include "zadedarar/preproc/gppg_texts.h"

namespace {

// The code of the Swiss franc, which the shared currency codes lack.
constexpr int kSwissFranc = 756;

// The currency of a lower-cased amount: the ISO codes EUR, GBP and CHF as
// the signs or names they stand for, then the shared codes.
int currency_code(std::string* amount) {
  if (amount->find("chf") != std::string::npos) return kSwissFranc;
  for (const auto& [code, sign] : {std::pair<const char*, const char*>{"eur", "\x80"}, {"gbp", "\xa3"}}) {
    const size_t at = amount->find(code);
    if (at != std::string::npos) amount->replace(at, 3, sign);
  }
  return ucs_currency_code(amount->c_str());
}

// The row of gppg_currencies of a currency code, -1 for none.
int currency_row(int code) {
  switch (code) {
    case 36: return GPPG_CUR_DOLLAR;
    case 70: return GPPG_CUR_FFRANC;
    case 102: return GPPG_CUR_FRANC;
    case 100: return GPPG_CUR_MARK;
    case 80: return GPPG_CUR_PFENNIG;
    case 112: return GPPG_CUR_PESETA;
    case 114: return GPPG_CUR_REAL;
    case 128: return GPPG_CUR_EURO;
    case 131: return GPPG_CUR_FLORIN;
    case 162: return GPPG_CUR_CENT;
    case 163: return GPPG_CUR_POUND;
    case 165: return GPPG_CUR_YEN;
    case kSwissFranc: return GPPG_CUR_CHF;
    default: return -1;
  }
}

void currency(std::string& s, int code, bool plural, bool sub) {
  const int row = currency_row(code);
  if (row >= 0) s += gppg_currencies[row][(sub ? 2 : 0) + (plural ? 1 : 0)];
}

// The scale word an amount names: none, millions or billions (read as
// milliards: 10^9).
enum class Scale { kNone, kThousand, kMillion, kBillion };

// A scale written right after the amount's digits as a short form (3bn,
// 5m, 10k, 2Mrd., 4Mio.): removed, and which it was.
Scale take_short_scale(std::string* amount) {
  const size_t last_digit = amount->find_last_of("0123456789");
  if (last_digit == std::string::npos) return Scale::kNone;
  const size_t start = last_digit + 1;
  size_t end = start;
  while (end < amount->size() && (*amount)[end] >= 'a' && (*amount)[end] <= 'z') ++end;
  const std::string letters = amount->substr(start, end - start);
  Scale scale = Scale::kNone;
  if (letters == "bn" || letters == "mrd") scale = Scale::kBillion;
  if (letters == "m" || letters == "mio") scale = Scale::kMillion;
  if (letters == "k") scale = Scale::kThousand;
  if (scale == Scale::kNone) return scale;
  if (end < amount->size() && (*amount)[end] == '.') ++end;
  amount->erase(start, end - start);
  return scale;
}

// Removes the scale word of a lower-cased amount (the first of these that
// it holds, wherever it stands) and tells which it was.
Scale take_scale(std::string* amount) {
  static constexpr const char* kScaleWords[] = {"milliones", "billiones", "millions", "billions", "million", "billion"};
  for (const char* word : kScaleWords) {
    if (amount->find(word) == std::string::npos) continue;
    ucs_remove_all(amount->data(), word);
    amount->resize(std::char_traits<char>::length(amount->c_str()));
    return word[0] == 'm' ? Scale::kMillion : Scale::kBillion;
  }
  return Scale::kNone;
}

// The scale's word after an amount, in the singular after exactly one.
std::string scale_reading(Scale scale, bool singular) {
  if (scale == Scale::kThousand) return gppg::bare(gppg_cardinal_words[GPPG_SCALE_WORDS + 1]).data();
  return gppg::scale_word(scale == Scale::kMillion ? 2 : 3, singular);
}

}  // namespace

int gppg_currency_name(char* out, size_t cap, int code, int plural, int sub) {
  if (currency_row(code) < 0) return 0;
  std::string s;
  currency(s, code, plural != 0, sub != 0);
  gppg::emit(out, cap, s);
  return 1;
}

int gppg_read_money(char* out, size_t cap, const char* text, char decimal_separator) {
  std::string amount(text);
  ucs_lower_latin1(amount.data());
  Scale scale = take_short_scale(&amount);
  if (scale == Scale::kNone) scale = take_scale(&amount);
  const int code = currency_code(&amount);
  std::string integer(amount.size() + 1, '\0');
  std::string fraction(amount.size() + 3, '\0');
  ucs_split_amount(integer.data(), integer.size(), fraction.data(), fraction.size(), amount.c_str(),
                   decimal_separator);
  integer.resize(std::char_traits<char>::length(integer.c_str()));
  fraction.resize(std::char_traits<char>::length(fraction.c_str()));
  const bool cents = fraction.size() == 2 && scale == Scale::kNone;

  std::string s;
  // The scale word (if any) and the main unit after the number.
  const auto scale_and_unit = [&](bool singular) {
    if (scale != Scale::kNone) gppg::add(s, scale_reading(scale, singular));
    currency(s, code, scale != Scale::kNone || !singular, false);
  };
  if (integer.empty()) {
    if (!cents) gppg::cardinal(s, "0");
    if (fraction.empty()) {
      if (scale != Scale::kNone) gppg::add(s, scale_reading(scale, false));
      currency(s, code, false, false);
    }
  } else if (integer == "1" && scale == Scale::kNone) {
    gppg::cardinal(s, integer);
    if (fraction.empty() || cents) currency(s, code, false, false);
  } else if (integer == "1" && fraction.empty()) {
    // Exactly one million or billion: "eine milli^on".
    s += gppg_reader_words[GPPG_R_EINE];
    s += ' ';
    scale_and_unit(true);
  } else {
    gppg::cardinal(s, integer);
    if (fraction.empty() || cents) scale_and_unit(false);
  }
  if (fraction.empty()) return gppg::emit(out, cap, s);

  if (cents) {
    if (!integer.empty()) s += gppg_reader_words[GPPG_R_UND];
    if (fraction == "01") {
      gppg::cardinal(s, "1");
      currency(s, code, false, true);
    } else {
      gppg::cardinal(s, gppg::without_leading_zero(fraction));
      currency(s, code, true, true);
    }
    return gppg::emit(out, cap, s);
  }
  s += gppg_reader_words[GPPG_R_KOMMA];
  // A two-digit fraction ending in 0 is its first digit ("5,5" reads "f^unf").
  const std::string_view digits =
      fraction.size() == 2 && fraction[1] == '0' ? std::string_view(fraction).substr(0, 1) : fraction;
  gppg::digit_names(s, digits);
  if (scale != Scale::kNone) gppg::add(s, scale_reading(scale, false));
  currency(s, code, true, false);
  return gppg::emit(out, cap, s);
}
