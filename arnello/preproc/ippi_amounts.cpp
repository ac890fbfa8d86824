// Decimal and scientific numbers and sums of money.
#include <cstring>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_tables.h"
#include "base/bounded.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"

namespace {

// The "million" and "billion" words of an amount, in the order they are
// looked for.
constexpr const char* kBigWords[] = {"milliones", "billiones", "millions", "billions", "million", "billion"};

}  // namespace

int ippi_read_decimal(IppiText& out, const char* text, int word_class, bool with_de, char thousands) {
  std::string number;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != thousands) number += *p;
  }
  size_t end = 0;
  while (end < number.size() && ucs_is_digit(number[end])) ++end;
  const std::string integer = end > 0 ? number.substr(0, end) : "0";
  const std::string decimals = end < number.size() ? number.substr(end + 1) : "";
  return out.group("( ", [&](IppiText& inner) {
    int pieces = ippi_read_cardinal(inner, integer.c_str());
    if (decimals.empty()) return pieces;
    pieces += inner.piece(" {FW} virgola ");
    if (decimals.size() <= 2) {
      pieces += ippi_read_cardinal(inner, decimals.c_str(), word_class, with_de);
      inner.put(" ");
    } else {
      pieces += ippi_read_digit_group(inner, decimals.c_str());
    }
    return pieces;
  });
}

int ippi_read_scientific(IppiText& out, const char* text) {
  return out.group("( ", [&](IppiText& inner) {
    int pieces = 0;
    const char* p = text;
    if (*p == '-' || *p == '+') pieces += inner.piece(*p++ == '-' ? "{FW} meno " : "{FW} piu ");
    const char* exponent = std::strpbrk(p, "Ee");
    const std::string mantissa(p, exponent != nullptr ? static_cast<size_t>(exponent - p) : std::strlen(p));
    pieces += mantissa.find(',') != std::string::npos ? ippi_read_decimal(inner, mantissa.c_str(), 0, false, '.')
                                                      : ippi_read_cardinal(inner, mantissa.c_str());
    if (exponent == nullptr) return pieces;
    pieces += inner.put(" per dieci alla ") ? 3 : 0;
    ++exponent;
    if (*exponent == '-') pieces += inner.piece("{FW} meno ");
    if (*exponent == '-' || *exponent == '+') ++exponent;
    pieces += ippi_read_cardinal(inner, exponent);
    inner.put(" ");
    return pieces;
  });
}

int ippi_currency_name(IppiText& out, int code, bool plural, bool cents) {
  for (const IppiCurrency& currency : ippi_currencies) {
    if (currency.code != code) continue;
    const char* name = cents ? (plural ? currency.cents : currency.cent) : (plural ? currency.units : currency.unit);
    return out.piece(name);
  }
  return 0;
}

int ippi_read_money(IppiText& out, const char* text, char decimal) {
  char copy[kIppiBufferSize];
  kvx::bounded_copy(copy, sizeof copy, text);
  ucs_lower_latin1(copy);
  const char* big = nullptr;  // the big word said after the number, with its blank
  for (const char* word : kBigWords) {
    if (char* at = std::strstr(copy, word); at != nullptr) {
      std::memmove(at, at + std::strlen(word), std::strlen(at + std::strlen(word)) + 1);
      big = word;
      break;
    }
  }
  const std::string big_word = big != nullptr ? std::string(big) + " " : "";
  const int code = ucs_currency_code(copy);
  char integer[kIppiBufferSize];
  char fraction[kIppiBufferSize];
  const bool cents = ucs_split_amount(integer, sizeof integer, fraction, sizeof fraction, copy, decimal);
  const bool has_fraction = fraction[0] != '\0';

  return out.group("( ", [&](IppiText& inner) {
    int pieces = 0;
    auto say_big = [&] { return big != nullptr ? inner.piece(big_word.c_str()) : 0; };
    if (integer[0] == '\0') {
      if (!(has_fraction && cents && big == nullptr)) {
        pieces += inner.piece(ippi_digit_names[0]);
        inner.put(" ");
        if (!has_fraction) pieces += say_big() + ippi_currency_name(inner, code, false, false);
      }
    } else {
      const bool one = std::strcmp(integer, "1") == 0 && big == nullptr;
      if (one) {
        pieces += inner.piece(ippi_digit_names[1]);
      } else {
        pieces += ippi_read_cardinal(inner, integer);
      }
      inner.put(" ");
      if (!has_fraction || cents) pieces += say_big() + ippi_currency_name(inner, code, !one, false);
      if (!has_fraction) return pieces;
      if (cents) pieces += inner.piece("e ");
    }
    if (!has_fraction) return pieces;
    if (!cents || big != nullptr) {
      std::string digits = fraction;
      if (digits.size() == 2 && digits[1] == '0') digits.pop_back();
      pieces += inner.piece("{FW} virgola ");
      pieces += ippi_read_digit_group(inner, digits.c_str());
      pieces += say_big() + ippi_currency_name(inner, code, true, false);
    } else if (std::strcmp(fraction, "01") == 0) {
      pieces += inner.piece(ippi_digit_names[1]);
      inner.put(" ");
      pieces += ippi_currency_name(inner, code, false, true);
    } else {
      pieces += ippi_read_cardinal(inner, fraction[0] == '0' ? fraction + 1 : fraction);
      inner.put(" ");
      pieces += ippi_currency_name(inner, code, true, true);
    }
    return pieces;
  });
}
