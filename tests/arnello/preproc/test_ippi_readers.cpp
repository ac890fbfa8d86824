// The Italian readers of numbers, dates, times, telephone numbers and money
// as plain calls: their readings (token by token) and their piece counts.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "tests/arnello/preproc/reading_expect.h"

namespace {

using ippi_test::read;
using ippi_test::tokens;

struct ReaderCase {
  const char* name;
  std::function<int(IppiText&)> reader;
  const char* expected;  // tokens
  int count;             // -1: not checked
};

void check(const ReaderCase& c) {
  SCOPED_TRACE(c.name);
  const ippi_test::Read r = read(c.reader);
  EXPECT_EQ(r.text, c.expected);
  if (c.count >= 0) {
    EXPECT_EQ(r.count, c.count);
  }
}

auto cardinal(const char* text, int word_class = kIppiClassAsIs, bool de = false) {
  return [=](IppiText& out) { return ippi_read_cardinal(out, text, word_class, de); };
}
auto ordinal(const char* text, bool plural = false, bool feminine = false) {
  return [=](IppiText& out) { return ippi_read_ordinal(out, text, plural, feminine); };
}

TEST(IppiReaders, Cardinals) {
  const ReaderCase cases[] = {
      {"one", cardinal("1"), "(FW uno )", 3},
      {"a final one before a consonant-only word", cardinal("1", kIppiClassMasculine), "(FW un )", 3},
      {"before a feminine word", cardinal("1", kIppiClassFeminine), "(FW una )", 3},
      {"before a feminine word with a vowel", cardinal("1", kIppiClassElided), "(FW un' )", 3},
      {"before a function word", cardinal("1", kIppiClassFunction), "(FW uno )", 3},
      {"21 before km", cardinal("21", kIppiClassMasculine), "(FW ventun )", 4},
      {"11 never changes", cardinal("11", kIppiClassFeminine), "(FW undici )", 3},
      {"80", cardinal("80"), "(FW ottanta )", 3},
      {"180: cento joined to ottanta", cardinal("180"), "(FW centottanta )", 3},
      {"23: tr\xE9 joined", cardinal("23"), "(FW ventitr\xE9 )", 4},
      {"21", cardinal("21"), "(FW ventuno )", 4},
      {"108", cardinal("108"), "(FW centotto )", 3},
      {"103: cento and tr\xE9", cardinal("103"), "(FW cento tr\xE9 )", 4},
      {"200", cardinal("200"), "(FW due cento )", 4},
      {"1000", cardinal("1000"), "(FW ( mille ) )", 5},
      {"1001", cardinal("1001"), "(FW ( mille ) uno )", 6},
      {"1500", cardinal("1500"), "(FW ( mille ) cinque cento )", 7},
      {"2000", cardinal("2000"), "(FW ( due mila ) )", 6},
      {"21000", cardinal("21000"), "(FW ( ventun mila ) )", 7},
      {"31000", cardinal("31000"), "(FW ( trentun mila ) )", 7},
      {"thousands points are dropped", cardinal("1.000.000"), "(FW ( un milione ) )", 6},
      {"2000000", cardinal("2000000"), "(FW ( due milioni ) )", 6},
      {"a billion and one", cardinal("1000000001"), "(FW ( un miliardo ) uno )", 7},
      {"21 billion", cardinal("21000000000"), "(FW ( ventun miliardi ) )", 7},
      {"007 digit by digit", cardinal("007"), "(FW ( zero zero sette ) )", 7},
      {"zero", cardinal("0"), "(FW zero )", 3},
      {"an empty number reads zero", cardinal(""), "(FW zero )", 3},
      {"with de", cardinal("5", kIppiClassAsIs, true), "(FW cinque ) de", 4},
  };
  for (const ReaderCase& c : cases) check(c);
}

TEST(IppiReaders, OrdinalsAndDigits) {
  const ReaderCase cases[] = {
      {"3a", ordinal("3a", false, true), "(FW terza )", 3},
      {"21o", ordinal("21o"), "(FW ventunesimo )", 4},
      {"11 masculine plural", ordinal("11i", true, false), "(FW undicesimi )", 3},
      {"20 feminine plural", ordinal("20e", true, true), "(FW ventesime )", 3},
      {"23: no accent on an ordinal", ordinal("23o"), "(FW ventitreesimo )", 4},
      {"101", ordinal("101o"), "(FW centunesimo )", 3},
      {"1000", ordinal("1000o"), "(FW ( millesimo ) )", 5},
      {"1000000 without un", ordinal("1000000o"), "(FW milionesimo )", 3},
      {"2000000: the ending inside the group", ordinal("2000000o"), "(FW ( due milionesimo ) )", 6},
      {"zero", ordinal("0o"), "(FW zeroesimo )", 3},
      {"digits", [](IppiText& out) { return ippi_read_digits(out, "120", 3, 0); }, "( uno due zero )", 5},
      {"one digit", [](IppiText& out) { return ippi_read_digits(out, "7", 1, 0); }, "sette", 1},
      {"the last digit as an ordinal stem",
       [](IppiText& out) { return ippi_read_digits(out, "12", 2, kIppiLastAsOrdinal); }, "( uno duesim)", 4},
      {"a digit group", [](IppiText& out) { return ippi_read_digit_group(out, "2.0.1"); }, "(FW due zero uno )", 5},
  };
  for (const ReaderCase& c : cases) check(c);
}

TEST(IppiReaders, DecimalAndScientificNumbers) {
  const ReaderCase cases[] = {
      {"3,5 before km", [](IppiText& out) { return ippi_read_decimal(out, "3,5", 2, true, '.'); },
       "( (FW tre ) {FW} virgola (FW cinque ) de )", 10},
      {"a decimal part with a leading zero",
       [](IppiText& out) { return ippi_read_decimal(out, "1,05", 0, false, '.'); },
       "( (FW uno ) {FW} virgola (FW ( zero cinque ) ) )", 12},
      {"a long decimal part digit by digit",
       [](IppiText& out) { return ippi_read_decimal(out, "1.234,567", 0, false, '.'); },
       "( (FW ( mille ) due cento trentaquattro ) {FW} virgola (FW cinque sei sette ) )", -1},
      {"no integer part", [](IppiText& out) { return ippi_read_decimal(out, ",5", 0, false, '.'); },
       "( (FW zero ) {FW} virgola (FW cinque ) )", -1},
      {"scientific", [](IppiText& out) { return ippi_read_scientific(out, "-1,5E-3"); },
       "( {FW} meno ( (FW uno ) {FW} virgola (FW cinque ) ) per dieci alla {FW} meno (FW tre ) )", -1},
      {"scientific with a plus", [](IppiText& out) { return ippi_read_scientific(out, "+2e+10"); },
       "( {FW} piu (FW due ) per dieci alla (FW dieci ) )", -1},
  };
  for (const ReaderCase& c : cases) check(c);
}

TEST(IppiReaders, TimesDatesAndTelephoneNumbers) {
  auto hour = [](const char* t) { return [=](IppiText& out) { return ippi_read_hour(out, t); }; };
  auto duration = [](const char* t) { return [=](IppiText& out) { return ippi_read_duration(out, t); }; };
  auto phone = [](const char* t) { return [=](IppiText& out) { return ippi_read_phone(out, t); }; };
  const ReaderCase cases[] = {
      {"midnight", hour("0:00"), "( mezzanotte )", 3},
      {"noon and a half", hour("12:30"), "( mezzogiorno e mezza )", 5},
      {"a quarter", hour("13:15"), "( (FW tredici ) e quarto )", 7},
      {"one o'clock is feminine", hour("1:05"), "( (FW una ) e (FW cinque ) )", 9},
      {"21 o'clock", hour("21h00"), "( (FW ventuna ) )", 6},
      {"one hour, one minute", duration("1:01:00"), "( (FW una ) ora (FW uno ) minuto )", 10},
      {"hours and seconds", duration("2:00:30"), "( (FW due ) ore (FW trenta ) secondi )", 10},
      {"24 hours", duration("24:00"), "( (FW ventiquattro ) ore )", 7},
      {"a date", [](IppiText& out) { return ippi_read_date(out, "25/12/1999"); },
       "( (FW venticinque ) dicembre (FW ( mille ) nove cento novantanove ) )", -1},
      {"a date without a year, the day's zero dropped", [](IppiText& out) { return ippi_read_date(out, "05/10"); },
       "( (FW cinque ) ottobre )", 6},
      {"a year span", [](IppiText& out) { return ippi_read_year_span(out, "1990-2000"); },
       "(FW ( mille ) nove cento novanta ) (FW ( due mila ) )", -1},
      {"02 123456", phone("02 123456"), "( (FW ( zero due ) ) (FW uno due tre quattro cinque sei ) )", -1},
      {"two-digit groups as numbers", phone("45 12"), "( (FW quarantacinque ) (FW dodici ) )", 9},
      {"00 digit by digit", phone("00 12"), "( (FW zero zero ) (FW dodici ) )", -1},
  };
  for (const ReaderCase& c : cases) check(c);
}

TEST(IppiReaders, Money) {
  auto money = [](const char* t) { return [=](IppiText& out) { return ippi_read_money(out, t, ','); }; };
  const ReaderCase cases[] = {
      {"100 dollars", money("100$"), "( (FW cento ) d\xF2llari )", 6},
      {"one euro fifty", money("1,50 \x80"), "( uno euro e (FW cinquanta ) centesimi )", 9},
      {"decimals that are no cents", money("3,125 $"),
       "( (FW tre ) {FW} virgola (FW uno due cinque ) d\xF2llari )", -1},
      {"cents alone", money("0,50 $"), "( (FW cinquanta ) centesimi )", 6},
      {"one cent", money("0,01 \x80"), "( uno centesimo )", 4},
      {"zero dollars", money("0 $"), "( zero d\xF2llaro )", 4},
      {"a million", money("USD 5 million"), "( (FW cinque ) million d\xF2llari )", 7},
      {"pounds", money("\xA3 2"), "( (FW due ) lire )", 6},
      {"deutschmarks", money("DM 1"), "( uno deutchmark )", 4},
      {"a currency without names", [](IppiText& out) { return ippi_currency_name(out, 99, true, false); }, "", 0},
  };
  for (const ReaderCase& c : cases) check(c);
}

// A digit string whose whole reading does not fit is read digit by digit
// up to the bound; every group opened is closed and the bound holds.
TEST(IppiReaders, ALongNumberStaysWithinTheBound) {
  const std::string digits(256, '7');
  char buffer[kIppiBufferSize] = "";
  IppiText out(buffer, sizeof buffer);
  const int pieces = ippi_read_cardinal(out, digits.c_str());
  EXPECT_LT(std::strlen(buffer), kIppiBound);
  const std::string text = tokens(buffer);
  EXPECT_EQ(text.rfind("(FW ( sette sette", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 3), ") )") << text;
  EXPECT_EQ(pieces, static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1);
}

TEST(IppiReaders, AReadingAfterAFullOutputAddsNothing) {
  char buffer[kIppiBufferSize];
  std::memset(buffer, 'x', 1015);
  buffer[1015] = '\0';
  IppiText out(buffer, sizeof buffer);
  EXPECT_EQ(ippi_read_cardinal(out, "123"), 0);
  EXPECT_EQ(ippi_read_money(out, "5 $", ','), 0);
  EXPECT_EQ(std::strlen(buffer), 1015u);
}

}  // namespace
